// A line of text that tells assistive technology each new message it shows:
// the message lines of the start-up views and of the master-password sheet.
// Blank, it is hidden but keeps its place, so nothing around it moves.
#pragma once

#include <QLabel>

namespace arcavo::material {

class MessageLine : public QLabel {
    Q_OBJECT

public:
    explicit MessageLine(QWidget* parent = nullptr);

    // Shows the message and announces it once; the same message again is
    // not repeated, and an empty one hides the line.
    void setMessage(const QString& message);
};

} // namespace arcavo::material

// Material's text button: a label in the primary colour with no container,
// a state layer while hovered, pressed or focused.
#pragma once

#include <QAbstractButton>

namespace arcavo::material {

class TextButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit TextButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace arcavo::material

// Material's checkbox with its label: an 18-pixel box outlined in the
// on-surface-variant colour, filled with the primary colour and a check mark
// when on, a state layer around it while hovered, pressed or focused. A
// click on the label toggles it too; screen readers get Qt's check box.
#pragma once

#include <QAbstractButton>

namespace arcavo::material {

class Checkbox : public QAbstractButton {
    Q_OBJECT

public:
    explicit Checkbox(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

} // namespace arcavo::material

// Material's filled button (a pill in the primary colour), and its light
// variant: white at 70 % opacity with black text at 87 %.
#pragma once

#include <QAbstractButton>

namespace arcavo::material {

class FilledButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Variant { Filled, Light };

    explicit FilledButton(const QString& text, Variant variant = Variant::Filled, QWidget* parent = nullptr);

    Variant variant() const { return _variant; }
    QColor containerColor() const;
    QColor labelColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Variant _variant;
};

} // namespace arcavo::material

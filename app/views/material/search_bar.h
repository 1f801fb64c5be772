// Material's search bar: a 56-pixel pill in the high container colour with a
// leading search icon and a hint inside the one-line field.
#pragma once

#include <QWidget>

class QLineEdit;

namespace arcavo::material {

class SearchBar : public QWidget {
    Q_OBJECT

public:
    explicit SearchBar(const QString& hint, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return _edit; }
    QString text() const;

    QSize sizeHint() const override { return {360, 56}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* _edit;
};

} // namespace arcavo::material

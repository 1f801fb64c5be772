// Material's basic dialog: a scrim over the window content and a card in its
// middle with a headline, an optional supporting text and two text buttons. Esc or a click on the scrim
// counts as the dismissing button.
#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;

namespace arcavo::material {

class Dialog : public QWidget {
    Q_OBJECT

public:
    // done(true) for the confirming button, done(false) for the dismissing
    // one, Esc or the scrim; then the dialog deletes itself. The dismissing
    // button has the focus, so Enter never confirms by accident.
    static Dialog* ask(QWidget* layer, const QString& headline, const QString& confirm, const QString& dismiss,
                       std::function<void(bool)> done);
    static Dialog* ask(QWidget* layer, const QString& headline, const QString& supportingText, const QString& confirm,
                       const QString& dismiss, std::function<void(bool)> done);

    QString headline() const { return _headline; }
    QString supportingText() const { return _supportingText; }
    QAbstractButton* confirmButton() const { return _confirm; }
    QAbstractButton* dismissButton() const { return _dismiss; }
    QRect cardGeometry() const;

    void finish(bool confirmed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    Dialog(QWidget* layer, const QString& headline, const QString& supportingText, const QString& confirm,
           const QString& dismiss, std::function<void(bool)> done);
    void place();
    int cardWidth() const;
    QRect headlineRect() const;
    QRect supportingRect() const;
    static QFont headlineFont();
    static QFont supportingFont();

    QWidget* _layer;
    QString _headline;
    QString _supportingText;
    QAbstractButton* _confirm;
    QAbstractButton* _dismiss;
    std::function<void(bool)> _done;
    bool _finished = false;
};

} // namespace arcavo::material

// Material's modal bottom sheet: a scrim over the whole window content and a
// sheet that slides up from the bottom, its content scrolling inside, with a
// notice host of its own. A click on the scrim or Esc dismisses it.
#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollArea;
class QVariantAnimation;

namespace arcavo::material {

class SnackbarHost;

class ModalBottomSheet : public QWidget {
    Q_OBJECT

public:
    // Opens a sheet over layer holding content, with padding around it.
    // The sheet deletes itself once closed.
    static ModalBottomSheet* open(QWidget* layer, QWidget* content, const QMargins& padding);

    // The open sheet that holds the widget, if any.
    static ModalBottomSheet* of(const QWidget* widget);

    // Slides the sheet away; closed() is emitted at once.
    void dismiss();
    // What a click on the scrim and Esc do: dismiss(), unless a guard is set;
    // the guard then decides, and calls dismiss() itself when it closes.
    void requestDismiss();
    void setDismissGuard(std::function<void()> guard) { _guard = std::move(guard); }
    bool isClosing() const { return _closing; }

    // Scrolls the content, when it is taller than the sheet, so that the
    // widget inside it shows.
    void ensureVisible(QWidget* widget);

    QWidget* content() const { return _content; }
    QWidget* sheet() const { return _sheet; }
    SnackbarHost* snackbarHost() const { return _snackbarHost; }

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ModalBottomSheet(QWidget* layer, QWidget* content, const QMargins& padding);
    void place();
    // What had the focus before the sheet is gone or hidden (a notice that
    // the sheet's work made needless): the first control behind the sheet
    // takes it, so the keyboard goes on.
    void focusFirstBehind();

    QWidget* _layer;
    QWidget* _content;
    QMargins _padding;
    QWidget* _sheet;
    QScrollArea* _scroll;
    SnackbarHost* _snackbarHost;
    QVariantAnimation* _animation;
    QPointer<QWidget> _focusBefore;
    qreal _progress = 0;
    int _reservedBottom = 0;
    bool _closing = false;
    std::function<void()> _guard;
};

} // namespace arcavo::material

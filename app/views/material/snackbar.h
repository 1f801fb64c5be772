// Transient notice bars: one at a time at the bottom of the page they belong
// to, with a message and a close button, gone after four seconds.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

class QAbstractButton;
class QLabel;
class QTimer;

namespace arcavo::material {

class IconButton;

class Snackbar : public QWidget {
    Q_OBJECT

public:
    Snackbar(const QString& text, const QColor& background, QWidget* parent = nullptr);

    QString text() const;
    QColor background() const { return _background; }
    // Adds a text button before the close button; a click runs the action
    // and closes the bar. The one action a bar may have.
    void setAction(const QString& label, std::function<void()> action);
    QAbstractButton* actionButton() const { return _action; }
    IconButton* closeButton() const { return _close; }

    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _background;
    QLabel* _label;
    IconButton* _close;
    QAbstractButton* _action = nullptr;
};

class SnackbarHost : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultDuration{4000};

    // Shows the bars at the bottom edge of page, above its other children.
    explicit SnackbarHost(QWidget* page);

    // Replaces any bar on show by this one, and gives it.
    Snackbar* showSnackbar(const QString& text, const QColor& background,
                           std::chrono::milliseconds duration = defaultDuration);
    // The bar on show, if any.
    Snackbar* current() const { return _current; }
    void hideCurrent();

    // The nearest host of the widget: the one of its own page or of the
    // closest page around it.
    static SnackbarHost* of(const QWidget* widget);

    // The page's height taken by the bar on show, from the page's bottom edge
    // (0 without a bar): what controls at the bottom move up by.
    int occupiedHeight() const;

signals:
    // A bar was shown, placed again or hidden.
    void occupiedHeightChanged(int height);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QWidget* _page;
    QPointer<Snackbar> _current;
    QTimer* _timer;
};

} // namespace arcavo::material

/*
 * Takes over Qt's tooltip events through a filter on the application: it shows the widget's
 * tooltip itself, then moves the tooltip into the bounds of the widget's window. The order
 * matters, since there is no position to correct until showText has run.
 */
#include "views/material/tool_tips.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

namespace arcavo::material {

namespace {

class ToolTipPlacement : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // Widgets that find their tooltip themselves (a list's rows) keep
        // Qt's own handling.
        if (widget->toolTip().isEmpty())
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), widget->toolTipDuration());
        placeToolTipInside(widget->window());
        return true;
    }
};

} // namespace

void keepToolTipsInsideWindows()
{
    // The flag is set only when an application exists, so a call made too early can be repeated.
    // The filter belongs to qApp.
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new ToolTipPlacement(qApp));
}

void placeToolTipInside(const QWidget* window)
{
    if (!window)
        return;
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    for (QWidget* tip : QApplication::topLevelWidgets()) {
        if (!tip->isVisible() || !tip->inherits("QTipLabel"))
            continue;
        QRect placed = tip->frameGeometry();
        // right() is the last pixel inside, hence the + 1. In a window from 0 to 399, a 120-pixel
        // tip at 350 moves to 280; the outer max lets the left edge win when the tip is too wide.
        placed.moveLeft(std::max(area.left(), std::min(placed.left(), area.right() + 1 - placed.width())));
        placed.moveTop(std::max(area.top(), std::min(placed.top(), area.bottom() + 1 - placed.height())));
        tip->move(placed.topLeft());
    }
}

} // namespace arcavo::material

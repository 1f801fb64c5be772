#include "views/material/accessibility.h"

#include "views/material/dialog.h"
#include "views/material/icon_label.h"
#include "views/material/message_line.h"
#include "views/material/modal_bottom_sheet.h"
#include "views/material/outlined_text_field.h"
#include "views/material/popup_menu.h"
#include "views/material/snackbar.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>

namespace arcavo::material {

namespace {

// An icon button says what its tooltip says when it was given no name.
class IconButtonAccessible : public QAccessibleWidget {
public:
    explicit IconButtonAccessible(IconButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    IconButton* button() const { return static_cast<IconButton*>(widget()); }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return button()->accessibleName().isEmpty() ? button()->toolTip() : button()->accessibleName();
        if (kind == QAccessible::Description)
            return button()->accessibleDescription();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->isDown();
        s.checkable = button()->isCheckable();
        s.checked = button()->isChecked();
        return s;
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString& action) override
    {
        if (action == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

// The outlined field's frame: its editor inside carries the label as name,
// the password role and the error as description, and takes the focus; the
// frame itself is a nameless panel that is no stop of its own.
class TextFieldFrameAccessible : public QAccessibleWidget {
public:
    explicit TextFieldFrameAccessible(OutlinedTextField* field) : QAccessibleWidget(field, QAccessible::Pane) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = false;
        s.focused = false;
        return s;
    }
};

// Notice bars and message lines: read out when they appear.
class NoticeAccessible : public QAccessibleWidget {
public:
    explicit NoticeAccessible(QWidget* notice) : QAccessibleWidget(notice, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) {
            if (auto* bar = qobject_cast<Snackbar*>(widget()))
                return bar->text();
            if (auto* line = qobject_cast<MessageLine*>(widget()))
                return line->text();
        }
        return QAccessibleWidget::text(kind);
    }
};

// Sheets and questions: dialogs named by their heading.
class DialogAccessible : public QAccessibleWidget {
public:
    explicit DialogAccessible(QWidget* dialog) : QAccessibleWidget(dialog, QAccessible::Dialog) {}

    QString text(QAccessible::Text kind) const override
    {
        if (auto* question = qobject_cast<Dialog*>(widget())) {
            if (kind == QAccessible::Name)
                return question->headline();
            if (kind == QAccessible::Description)
                return question->supportingText();
        }
        if (auto* sheet = qobject_cast<ModalBottomSheet*>(widget()); sheet && kind == QAccessible::Name)
            return sheet->content()->accessibleName();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = true;
        return s;
    }
};

// The menu: its rows are its children, whatever panel holds them.
class PopupMenuAccessible : public QAccessibleWidget {
public:
    explicit PopupMenuAccessible(PopupMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

    PopupMenu* menu() const { return static_cast<PopupMenu*>(widget()); }

    int childCount() const override { return menu()->rowCount(); }

    QAccessibleInterface* child(int index) const override
    {
        PopupMenuRow* row = menu()->row(index);
        return row ? QAccessible::queryAccessibleInterface(row) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        auto* row = child ? qobject_cast<PopupMenuRow*>(child->object()) : nullptr;
        return row && row->menu() == menu() ? row->index() : -1;
    }

    QAccessibleInterface* focusChild() const override
    {
        return menu()->highlighted() >= 0 ? child(menu()->highlighted()) : nullptr;
    }
};

class PopupMenuRowAccessible : public QAccessibleWidget {
public:
    explicit PopupMenuRowAccessible(PopupMenuRow* row) : QAccessibleWidget(row, QAccessible::MenuItem) {}

    PopupMenuRow* row() const { return static_cast<PopupMenuRow*>(widget()); }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(row()->menu()); }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? row()->text() : QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        s.selectable = true;
        s.focused = row()->isHighlighted() && row()->menu()->hasFocus();
        s.selected = row()->isHighlighted();
        return s;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override
    {
        if (action == pressAction())
            row()->menu()->choose(row()->menu()->values().value(row()->index()));
    }
};

// A window of its own made of a plain widget: a frame to a screen reader.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}
};

QAccessibleInterface* materialInterface(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    // Only at the object's own class: further up the chain Qt's interfaces
    // for its base classes would be asked for.
    if (!widget || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (auto* button = qobject_cast<IconButton*>(widget))
        return new IconButtonAccessible(button);
    if (auto* field = qobject_cast<OutlinedTextField*>(widget))
        return new TextFieldFrameAccessible(field);
    if (qobject_cast<Snackbar*>(widget) || qobject_cast<MessageLine*>(widget))
        return new NoticeAccessible(widget);
    if (qobject_cast<Dialog*>(widget) || qobject_cast<ModalBottomSheet*>(widget))
        return new DialogAccessible(widget);
    if (auto* menu = qobject_cast<PopupMenu*>(widget))
        return new PopupMenuAccessible(menu);
    if (auto* row = qobject_cast<PopupMenuRow*>(widget))
        return new PopupMenuRowAccessible(row);
    if (widget->isWindow() && object->metaObject()->superClass() == &QWidget::staticMetaObject)
        return new WindowAccessible(widget);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    // Qt keeps one copy of a factory, however often it is installed.
    QAccessible::installFactory(materialInterface);
}

namespace {
std::function<void(QWidget*)> announcementObserver;
} // namespace

void setAnnouncementObserver(std::function<void(QWidget*)> observer)
{
    announcementObserver = std::move(observer);
}

void announce(QWidget* notice)
{
    if (announcementObserver)
        announcementObserver(notice);
    // UI Automation hears the alert; AT-SPI, which Qt gives no alert, hears
    // a notification that shows (the notice's role and its showing).
    QAccessibleEvent alert(notice, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace arcavo::material

// Material's pop-up menu, shown in the window content's layer at an anchor
// box: rows 48 high, a click outside or Esc dismisses it without a choice.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QVariantAnimation;

namespace arcavo::material {

// A box given by its distances from the layer's four edges.
struct RelativeRect {
    qreal left = 0;
    qreal top = 0;
    qreal right = 0;
    qreal bottom = 0;
};

struct PopupMenuItem {
    int value = 0;
    int height = 48;
    QWidget* content = nullptr; // taken over by the menu
};

class PopupMenu;

// One row of a menu: its content with the row's padding, highlighted under
// the pointer or by the keyboard (then with the focus ring).
class PopupMenuRow : public QWidget {
    Q_OBJECT

public:
    PopupMenuRow(PopupMenu* menu, int index, QWidget* content, int height, QWidget* parent);

    PopupMenu* menu() const { return _menu; }
    int index() const { return _index; }
    QWidget* content() const { return _content; }
    // What a screen reader calls the row: the content's accessible name, or
    // the texts of its labels.
    QString text() const;

    bool isHighlighted() const { return _highlighted; }
    void setHighlighted(bool highlighted, bool byKeyboard);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PopupMenu* _menu;
    int _index;
    QWidget* _content;
    bool _highlighted = false;
    bool _byKeyboard = false;
};

class PopupMenu : public QWidget {
    Q_OBJECT

public:
    using Result = std::function<void(std::optional<int>)>;

    // Opens the menu over the whole of layer, placed at the anchor as
    // Material places a menu: its top at the anchor's top, its left edge at
    // the anchor's left (or its right edge at the anchor's right when the
    // anchor is nearer the right), kept 8 pixels inside the layer. done
    // receives the chosen value, or nothing when dismissed; then the menu
    // deletes itself.
    static PopupMenu* open(QWidget* layer, const RelativeRect& anchor, QList<PopupMenuItem> items,
                           std::chrono::milliseconds duration, Result done);

    QList<int> values() const;
    // The row of the item at index, to click on.
    PopupMenuRow* row(int index) const;
    int rowCount() const { return int(_rows.size()); }
    QRect menuGeometry() const;
    // Moves the menu's top edge beside the band from top to bottom (layer
    // coordinates): just below it when the menu fits there, else ending just
    // above it, so that it never covers what it belongs to (a row, for a
    // menu opened from the keyboard).
    void placeBeside(int top, int bottom);

    // Highlights the row at index, as the arrow keys do (a menu opened from
    // the keyboard starts on its first row; one opened by a key on a
    // focused button does so by itself).
    void highlight(int index);
    int highlighted() const;

    void choose(int value);
    void dismiss();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    PopupMenu(QWidget* layer, const RelativeRect& anchor, QList<PopupMenuItem> items,
              std::chrono::milliseconds duration, Result done);
    void place();
    void finish(std::optional<int> value);
    void setCurrent(int index, bool byKeyboard = true);

    QWidget* _layer;
    RelativeRect _anchor;
    QList<PopupMenuItem> _items;
    QList<PopupMenuRow*> _rows;
    QWidget* _panel;
    QSize _panelSize;
    Result _done;
    QVariantAnimation* _animation;
    qreal _progress = 0;
    int _current = -1;
    bool _finished = false;
    QPointer<QWidget> _focusBefore;
};

} // namespace arcavo::material

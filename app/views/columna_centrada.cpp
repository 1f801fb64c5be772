/*
 * Keeps one column, no wider than a given limit, in the middle of the space available. Centrador
 * sets the column's geometry by hand, taking the width first and deriving the height from it.
 * ColumnaCentrada wraps the column in a Centrador and puts that straight into its layout or inside
 * a vertical scroll area.
 */
#include "views/columna_centrada.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace arcavo {

namespace {

// Places its one column at most ancho wide, centred, inside the margin; the
// column is centred vertically too when it is shorter than the view.
class Centrador : public QWidget {
public:
    Centrador(QWidget* columna, int ancho, int margen) : _columna(columna), _ancho(ancho), _margen(margen)
    {
        columna->setParent(this);
        columna->installEventFilter(this);
        // The scroll area asks the policy whether the height follows the width.
        QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
        politica.setHeightForWidth(true);
        setSizePolicy(politica);
    }

    bool hasHeightForWidth() const override { return true; }

    int heightForWidth(int ancho) const override { return alturaDeColumna(ancho) + 2 * _margen; }

    QSize sizeHint() const override
    {
        const int ancho = _ancho + 2 * _margen;
        return QSize(ancho, heightForWidth(ancho));
    }

    // A minimum width of 0 lets the view become narrower than the column's limit, while the
    // minimum height keeps the column from being squashed, so a scroll area scrolls instead.
    QSize minimumSizeHint() const override { return QSize(0, heightForWidth(width())); }

protected:
    void resizeEvent(QResizeEvent*) override { colocar(); }

    bool eventFilter(QObject* observado, QEvent* evento) override
    {
        // No layout manages the column, so changes to its contents are noticed here. It is placed
        // at once because the new height may leave this widget's own size unchanged, and then no
        // resize event would follow.
        if (observado == _columna && evento->type() == QEvent::LayoutRequest) {
            updateGeometry();
            colocar();
        }
        return QWidget::eventFilter(observado, evento);
    }

private:
    // With a limit of 400 and a margin of 24, a view 600 wide gives 400, one 300 wide gives 252,
    // and one 40 wide gives 0 rather than -8.
    int anchoDeColumna(int ancho) const { return std::max(0, std::min(_ancho, ancho - 2 * _margen)); }

    int alturaDeColumna(int ancho) const
    {
        const int w = anchoDeColumna(ancho);
        return _columna->hasHeightForWidth() ? _columna->heightForWidth(w) : _columna->sizeHint().height();
    }

    void colocar()
    {
        const int w = anchoDeColumna(width());
        const int h = alturaDeColumna(width());
        const int x = (width() - w) / 2;
        // The margin is the least offset, so a tall column starts at the top margin: with a height
        // of 500 and a margin of 24, a column of 300 starts at 100 and one of 480 at 24, not 10.
        const int y = std::max(_margen, (height() - h) / 2);
        _columna->setGeometry(x, y, w, h);
    }

    QWidget* _columna;
    int _ancho;
    int _margen;
};

} // namespace

ColumnaCentrada::ColumnaCentrada(int ancho, int margen, bool desplazable, QWidget* padre) : QWidget(padre)
{
    auto* columna = new QWidget;
    _columna = new QVBoxLayout(columna);
    _columna->setContentsMargins(0, 0, 0, 0);
    auto* centrador = new Centrador(columna, ancho, margen);

    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    if (desplazable) {
        auto* desplazamiento = new QScrollArea(this);
        desplazamiento->setFrameShape(QFrame::NoFrame);
        // Makes the scroll area resize the Centrador to the view; otherwise it would keep its own
        // size and the column would not follow the view's width.
        desplazamiento->setWidgetResizable(true);
        desplazamiento->setFocusPolicy(Qt::NoFocus);
        desplazamiento->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        desplazamiento->setWidget(centrador);
        disposicion->addWidget(desplazamiento);
    } else {
        disposicion->addWidget(centrador);
    }
}

} // namespace arcavo

/*
 * Centres one text in a column and lets that column fill the widget to its edges through an outer
 * layout without margins; nothing here changes after construction.
 */
#include "views/pagina_inicial_sin_elementos.h"

#include "views/columna_centrada.h"
#include "views/estilos.h"

#include <QLabel>
#include <QVBoxLayout>

namespace arcavo {

PaginaInicialSinElementos::PaginaInicialSinElementos(QWidget* padre) : QWidget(padre)
{
    auto* centrado = new ColumnaCentrada(600, 20, false, this);
    QLabel* texto = estilos::texto(QStringLiteral("Agregue una entrada pulsando el botón de abajo a la derecha"), 18);
    texto->setAlignment(Qt::AlignCenter);
    centrado->columna()->addWidget(texto);
    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->addWidget(centrado);
}

} // namespace arcavo

/*
 * Reads the state's error message once, at construction, into a centred label; later changes of
 * the state do not reach it.
 */
#include "views/pagina_inicial_error.h"

#include "state/estado_general.h"
#include "views/columna_centrada.h"
#include "views/estilos.h"

#include <QLabel>
#include <QVBoxLayout>

namespace arcavo {

PaginaInicialError::PaginaInicialError(EstadoGeneral& estado, QWidget* padre) : QWidget(padre)
{
    auto* centrado = new ColumnaCentrada(600, 5, false, this);
    // The fallback covers only an absent message; one present but empty is used as it is.
    _texto = estilos::texto(estado.mensajeDeError().value_or(QStringLiteral("[114730] Ocurrió un error inesperado.")),
                            18);
    _texto->setAlignment(Qt::AlignCenter);
    centrado->columna()->addWidget(_texto);
    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->addWidget(centrado);
}

QString PaginaInicialError::texto() const
{
    // Read from the label, so the fallback comes back too.
    return _texto->text();
}

} // namespace arcavo

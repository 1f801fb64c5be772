/*
 * Takes the password from the field and hands it to the general state, whose answer comes through
 * a callback rather than a return value. Enter in the field and a click on the button lead to the
 * same slot, and _descifrando, raised before the request and lowered in the callback, keeps a
 * second attempt out. An answer with text is a failure and goes to the message line; one without
 * text asks nothing more of this view. Texts for the line pass through ponerMensaje, which keeps
 * the stored text and the shown one equal.
 */
#include "views/pagina_inicial_inicializar.h"

#include "state/estado_general.h"
#include "views/columna_centrada.h"
#include "views/estilos.h"
#include "views/material/circular_progress_indicator.h"
#include "views/material/filled_button.h"
#include "views/material/message_line.h"
#include "views/material/outlined_text_field.h"
#include "views/material/theme.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace arcavo {

PaginaInicialInicializar::PaginaInicialInicializar(EstadoGeneral& estado, QWidget* padre)
    : QWidget(padre), _estado(estado)
{
    auto* centrado = new ColumnaCentrada(500, 20, true, this);
    QVBoxLayout* columna = centrado->columna();
    columna->setSpacing(16);
    columna->addWidget(estilos::encabezadoArcavo());
    columna->addWidget(estilos::texto(QStringLiteral("Contraseña de descifrado de base de datos:"), 18, QFont::Bold));
    _controladorClave = new material::OutlinedTextField(QStringLiteral("Contraseña de descifrado"), this);
    _controladorClave->setIcon(material::Icon::Lock, material::colors().onSurfaceVariant);
    _controladorClave->setObscured(true);
    columna->addWidget(_controladorClave);
    _lineaDeMensaje = estilos::lineaDeMensaje();
    columna->addWidget(_lineaDeMensaje);
    _botonDescifrar = new material::FilledButton(QStringLiteral("Descifrar"));
    columna->addWidget(_botonDescifrar, 0, Qt::AlignHCenter);
    _indicador = new material::CircularProgressIndicator(40, this);
    _indicador->setAccessibleName(QStringLiteral("Descifrando la bóveda"));
    // Hidden, it keeps its place: the column does not jump when it shows.
    QSizePolicy politica = _indicador->sizePolicy();
    politica.setRetainSizeWhenHidden(true);
    _indicador->setSizePolicy(politica);
    _indicador->hide();
    columna->addWidget(_indicador, 0, Qt::AlignHCenter);

    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->addWidget(centrado);

    connect(_controladorClave, &material::OutlinedTextField::submitted, this, &PaginaInicialInicializar::_descifrar);
    connect(_botonDescifrar, &QAbstractButton::clicked, this, &PaginaInicialInicializar::_descifrar);
}

void PaginaInicialInicializar::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    // Only the first showing takes the focus; a later one, as when a minimized window comes back,
    // leaves it where the user had put it.
    if (!_mostrada) {
        _mostrada = true;
        _controladorClave->setFocus(Qt::OtherFocusReason);
    }
}

void PaginaInicialInicializar::ponerMensaje(const QString& mensaje)
{
    _mensajeDeError = mensaje;
    _lineaDeMensaje->setMessage(mensaje);
}

void PaginaInicialInicializar::_descifrar()
{
    // One password at a time: Enter or a click meanwhile does nothing.
    if (_descifrando)
        return;
    ponerMensaje(QString());
    // Raised before the request: were the callback to run inside the call, an assignment after it
    // would leave the flag up and block further attempts.
    _descifrando = true;
    _indicador->show();
    // On success the start page shows the home view and lets this one go,
    // possibly before the answer comes.
    QPointer<PaginaInicialInicializar> yo(this);
    _estado.desbloquearSinEsperar(_controladorClave->text(), [yo](std::optional<QString> mensaje) {
        if (!yo)
            return;
        yo->_descifrando = false;
        yo->_indicador->hide();
        if (mensaje)
            yo->ponerMensaje(*mensaje);
    });
}

} // namespace arcavo

/*
 * Builds the first-use form and turns its two password entries into a request for a new vault. An
 * edit in either field runs the first check and rewrites the message line; Enter in the second
 * field or the button runs the check for submitting, and the request goes out only if that gives
 * no message. The state answers through a callback, and _creando spans the time between the two.
 */
#include "views/pagina_inicial_primer_uso.h"

#include "state/estado_general.h"
#include "state/validaciones.h"
#include "views/columna_centrada.h"
#include "views/estilos.h"
#include "views/material/checkbox.h"
#include "views/material/circular_progress_indicator.h"
#include "views/material/filled_button.h"
#include "views/material/message_line.h"
#include "views/material/outlined_text_field.h"
#include "views/material/theme.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace arcavo {

namespace {

// Used for both password fields, so that they look alike and both hide what is typed.
material::OutlinedTextField* campoDeClave(const QString& etiqueta, QWidget* padre)
{
    auto* campo = new material::OutlinedTextField(etiqueta, padre);
    campo->setIcon(material::Icon::Lock, material::colors().onSurfaceVariant);
    campo->setObscured(true);
    return campo;
}

} // namespace

PaginaInicialPrimerUso::PaginaInicialPrimerUso(EstadoGeneral& estado, QWidget* padre) : QWidget(padre), _estado(estado)
{
    auto* centrado = new ColumnaCentrada(520, 20, true, this);
    QVBoxLayout* columna = centrado->columna();
    columna->setSpacing(16);
    columna->addWidget(estilos::encabezadoArcavo());
    columna->addWidget(estilos::texto(QStringLiteral("A continuación vamos a crear su base de datos cifrada donde se "
                                                     "guardarán sus contraseñas de manera segura."),
                                      14));
    columna->addWidget(
        estilos::texto(QStringLiteral("Establezca una contraseña maestra para su base de datos:"), 18, QFont::Bold));
    _controladorClave = campoDeClave(QStringLiteral("Establezca una contraseña maestra"), this);
    _controladorClaveRepetida = campoDeClave(QStringLiteral("Escriba nuevamente la contraseña maestra"), this);
    columna->addWidget(_controladorClave);
    columna->addWidget(_controladorClaveRepetida);
    _compatible = new material::Checkbox(QStringLiteral("Compatible con versiones anteriores (menos seguro)"), this);
    _compatible->setAccessibleName(_compatible->text());
    // The description tells a screen reader's user what the label only hints at: the cost of the
    // original cipher.
    _compatible->setAccessibleDescription(
        QStringLiteral("Crea la base de datos con el cifrado original, que una copia robada no resiste."));
    columna->addWidget(_compatible);
    _lineaDeMensaje = estilos::lineaDeMensaje();
    columna->addWidget(_lineaDeMensaje);
    _continuar = new material::FilledButton(QStringLiteral("Continuar"));
    columna->addWidget(_continuar, 0, Qt::AlignHCenter);
    _indicador = new material::CircularProgressIndicator(40, this);
    _indicador->setAccessibleName(QStringLiteral("Creando la base de datos"));
    // Hidden, it keeps its place: the column does not jump when it shows.
    QSizePolicy politica = _indicador->sizePolicy();
    politica.setRetainSizeWhenHidden(true);
    _indicador->setSizePolicy(politica);
    _indicador->hide();
    columna->addWidget(_indicador, 0, Qt::AlignHCenter);

    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->addWidget(centrado);

    // Both fields lead to the same slot, which reads the two texts anew, so the message follows
    // the pair whichever was edited last.
    connect(_controladorClave, &material::OutlinedTextField::textChanged, this,
            &PaginaInicialPrimerUso::prevalidarClaves);
    connect(_controladorClaveRepetida, &material::OutlinedTextField::textChanged, this,
            &PaginaInicialPrimerUso::prevalidarClaves);
    // Enter in the first field does nothing; in the second it continues.
    connect(_controladorClaveRepetida, &material::OutlinedTextField::submitted, this,
            &PaginaInicialPrimerUso::_crearBaseDeDatos);
    connect(_continuar, &QAbstractButton::clicked, this, &PaginaInicialPrimerUso::_crearBaseDeDatos);
}

void PaginaInicialPrimerUso::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    // The flag limits the focus to the first showing; a window restored halfway through the second
    // field must not send the user back to the first.
    if (!_mostrada) {
        _mostrada = true;
        _controladorClave->setFocus(Qt::OtherFocusReason);
    }
}

void PaginaInicialPrimerUso::ponerMensaje(const QString& mensaje)
{
    _mensajeDeError = mensaje;
    _lineaDeMensaje->setMessage(mensaje);
}

void PaginaInicialPrimerUso::prevalidarClaves()
{
    // No message becomes the empty text, so an edit that passes this check also wipes what an
    // earlier edit or a failed creation left on the line.
    ponerMensaje(
        prevalidarClavesDePrimerUso(_controladorClave->text(), _controladorClaveRepetida->text()).value_or(QString()));
}

void PaginaInicialPrimerUso::_crearBaseDeDatos()
{
    // One creation at a time: Enter or a click meanwhile does nothing.
    if (_creando)
        return;
    _mensajeDeError.clear();
    // Read once, so the text that passes validation is the very one sent to the state.
    const QString clave = _controladorClave->text();
    if (const auto mensaje = validarClavesDePrimerUso(clave, _controladorClaveRepetida->text())) {
        ponerMensaje(*mensaje);
        return;
    }
    // Raised only after the entries pass, since a rejected pair must leave the form usable, and
    // before the request, so that a callback run inside the call can still lower it for good.
    _creando = true;
    _indicador->show();
    // On success the start page replaces this view and lets it go, possibly
    // before the answer comes.
    QPointer<PaginaInicialPrimerUso> yo(this);
    // The box is inverted on the way: the state is told whether to reinforce, so a ticked box
    // passes false and gives a vault in the original format.
    _estado.crearBaseDeDatosPrincipalSinEsperar(clave, !_compatible->isChecked(), [yo](std::optional<QString> mensaje) {
        if (!yo)
            return;
        yo->_creando = false;
        yo->_indicador->hide();
        // A failure leaves both typed passwords in place, and with the flag down again the user
        // can retry at once.
        if (mensaje)
            yo->ponerMensaje(*mensaje);
    });
}

} // namespace arcavo

/*
 * Runs the two operations on the master password, changing it or reinforcing the encryption, from
 * a form in a bottom sheet. The operation is fixed when the form is built and selects its texts,
 * the rule for the new passwords and the call made to the state. Confirming checks the new
 * passwords, marks the work as under way and leaves; the state's callback later ends in
 * alTerminar(). A message there keeps the sheet open for another try, and none announces the
 * success and closes it. Until then the busy flag turns away a second confirmation, "Cancelar" and
 * the sheet's own dismissal.
 */
#include "views/formulario_de_clave_maestra.h"

#include "state/estado_general.h"
#include "state/validaciones.h"
#include "views/estilos.h"
#include "views/material/circular_progress_indicator.h"
#include "views/material/filled_button.h"
#include "views/material/message_line.h"
#include "views/material/modal_bottom_sheet.h"
#include "views/material/outlined_text_field.h"
#include "views/material/snackbar.h"
#include "views/material/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace arcavo {

namespace {

using Operacion = FormularioDeClaveMaestra::Operacion;

material::OutlinedTextField* campoDeClave(const QString& etiqueta, QWidget* padre)
{
    auto* campo = new material::OutlinedTextField(etiqueta, padre);
    campo->setIcon(material::Icon::Lock, material::colors().onSurfaceVariant);
    campo->setObscured(true);
    return campo;
}

QLabel* parrafo(const QString& texto)
{
    QLabel* etiqueta = estilos::texto(texto, 14);
    QPalette paleta = etiqueta->palette();
    paleta.setColor(QPalette::WindowText, material::colors().onSurfaceVariant);
    etiqueta->setPalette(paleta);
    return etiqueta;
}

} // namespace

material::ModalBottomSheet* FormularioDeClaveMaestra::abrir(EstadoGeneral& estado, Operacion operacion, QWidget* desde)
{
    auto* formulario = new FormularioDeClaveMaestra(estado, operacion);
    auto* hoja = material::ModalBottomSheet::open(desde->window(), formulario, QMargins(28, 28, 28, 28));
    // Work under way cannot be called back: Esc and the scrim wait for it.
    QPointer<material::ModalBottomSheet> abierta(hoja);
    // The guard closes the sheet itself when no work is running. The form is a plain pointer, so
    // it is read only after the sheet is known to exist.
    hoja->setDismissGuard([abierta, formulario] {
        if (abierta && !formulario->trabajando())
            abierta->dismiss();
    });
    // The page may be destroyed while the sheet is open, and the pointer then turns null.
    QPointer<QWidget> pagina(desde);
    // The notice goes to the host found from the page and not from the form, because the form's
    // sheet closes right after. With the form as context, the connection ends when the form does.
    connect(formulario, &FormularioDeClaveMaestra::terminado, formulario, [pagina](const QString& aviso) {
        if (!pagina)
            return;
        if (auto* anfitrion = material::SnackbarHost::of(pagina))
            anfitrion->showSnackbar(aviso, estilos::azulGris);
    });
    return hoja;
}

FormularioDeClaveMaestra::FormularioDeClaveMaestra(EstadoGeneral& estado, Operacion operacion, QWidget* padre)
    : QWidget(padre), _estado(estado), _operacion(operacion),
      _encabezado(operacion == Operacion::reforzarCifrado ? QStringLiteral("Reforzar cifrado")
                                                          : QStringLiteral("Cambiar contraseña maestra"))
{
    const bool reforzar = operacion == Operacion::reforzarCifrado;
    // The sheet that holds the form is a dialog named by its heading.
    setAccessibleName(_encabezado);
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(16);
    columna->addWidget(estilos::texto(_encabezado, 18, QFont::Bold));
    if (reforzar) {
        columna->addWidget(parrafo(QStringLiteral("La bóveda se guardará con un cifrado que una copia robada del "
                                                  "archivo no puede abrir sin la contraseña.")));
        columna->addWidget(parrafo(QStringLiteral("Las copias antiguas del archivo siguen tan débiles como eran: "
                                                  "conviene elegir también una contraseña nueva.")));
    }

    _claveActual = campoDeClave(QStringLiteral("Contraseña maestra actual"), this);
    _claveNueva = campoDeClave(reforzar ? QStringLiteral("Nueva contraseña maestra (opcional)")
                                        : QStringLiteral("Nueva contraseña maestra"),
                               this);
    _claveRepetida = campoDeClave(QStringLiteral("Escriba nuevamente la nueva contraseña"), this);
    for (material::OutlinedTextField* campo : {_claveActual, _claveNueva, _claveRepetida}) {
        columna->addWidget(campo);
        // Enter in any of the three fields confirms, even with others still empty; confirmar()
        // does the checking.
        connect(campo, &material::OutlinedTextField::submitted, this, &FormularioDeClaveMaestra::confirmar);
    }
    if (reforzar)
        columna->addWidget(parrafo(QStringLiteral("Sin contraseña nueva se conserva la actual.")));
    _lineaDeMensaje = estilos::lineaDeMensaje(this);
    columna->addWidget(_lineaDeMensaje);

    auto* botones = new QHBoxLayout;
    botones->setSpacing(20);
    _indicador = new material::CircularProgressIndicator(40, this);
    _indicador->setAccessibleName(reforzar ? QStringLiteral("Reforzando el cifrado")
                                           : QStringLiteral("Cambiando la contraseña maestra"));
    // Hidden, it keeps its place: the buttons do not move when it shows.
    QSizePolicy politica = _indicador->sizePolicy();
    politica.setRetainSizeWhenHidden(true);
    _indicador->setSizePolicy(politica);
    _indicador->hide();
    // Beside the buttons it belongs to, where the eye is when it starts.
    botones->addStretch(1);
    botones->addWidget(_indicador);
    _cancelar = new material::FilledButton(QStringLiteral("Cancelar"), material::FilledButton::Variant::Light, this);
    _confirmar = new material::FilledButton(reforzar ? QStringLiteral("Reforzar") : QStringLiteral("Cambiar"),
                                            material::FilledButton::Variant::Filled, this);
    botones->addWidget(_cancelar);
    botones->addWidget(_confirmar);
    columna->addLayout(botones);

    // Only the new password and its repetition are checked while typing. The current one gets no
    // check in the form and goes to the state as typed.
    connect(_claveNueva, &material::OutlinedTextField::textChanged, this, &FormularioDeClaveMaestra::prevalidarClaves);
    connect(_claveRepetida, &material::OutlinedTextField::textChanged, this,
            &FormularioDeClaveMaestra::prevalidarClaves);
    // The same rule as the guard in abrir(), tested again here because cerrarHoja() dismisses the
    // sheet directly.
    connect(_cancelar, &QAbstractButton::clicked, this, [this] {
        if (!_trabajando)
            cerrarHoja();
    });
    connect(_confirmar, &QAbstractButton::clicked, this, &FormularioDeClaveMaestra::confirmar);
}

void FormularioDeClaveMaestra::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    // Only the first showing takes the focus; a later one leaves it where the user put it.
    if (!_mostrado) {
        _mostrado = true;
        _claveActual->setFocus(Qt::OtherFocusReason);
    }
}

// An empty text clears the line without scrolling. prevalidarClaves() sends one whenever typing
// raises no objection, and the sheet must not jump at such keystrokes.
void FormularioDeClaveMaestra::ponerMensaje(const QString& mensaje)
{
    _mensajeDeError = mensaje;
    _lineaDeMensaje->setMessage(mensaje);
    if (!mensaje.isEmpty())
        mostrarFinal();
}

// Aims at the confirm button because it is in the last row, beside the indicator and just under
// the message line, so bringing it into view brings them along.
void FormularioDeClaveMaestra::mostrarFinal()
{
    // The sheet is shorter than the form in a small window: the message and
    // the busy indicator below the fields would otherwise go unseen.
    if (auto* hoja = material::ModalBottomSheet::of(this))
        hoja->ensureVisible(_confirmar);
}

// No objection becomes the empty text, so typing in either new-password field also wipes the
// message left by a failed attempt.
void FormularioDeClaveMaestra::prevalidarClaves()
{
    ponerMensaje(prevalidarClavesDePrimerUso(_claveNueva->text(), _claveRepetida->text()).value_or(QString()));
}

// When reinforcing, two empty fields pass, but "a" with an empty repetition still goes through the
// full check. When changing the password, two empty fields go through it as well.
std::optional<QString> FormularioDeClaveMaestra::validarClavesNuevas() const
{
    const QString nueva = _claveNueva->text();
    const QString repetida = _claveRepetida->text();
    // Reinforcing may keep the password: both fields left empty.
    if (_operacion == Operacion::reforzarCifrado && nueva.isEmpty() && repetida.isEmpty())
        return std::nullopt;
    return validarClavesDePrimerUso(nueva, repetida);
}

void FormularioDeClaveMaestra::confirmar()
{
    // Enter still reaches this method while work is running, so a second request has to be stopped
    // here.
    if (_trabajando)
        return;
    if (const std::optional<QString> mensaje = validarClavesNuevas()) {
        ponerMensaje(*mensaje);
        return;
    }
    ponerMensaje(QString());
    // Set before the state is called. alTerminar() clears it, and setting it afterwards would
    // leave the form blocked if the callback had already run.
    _trabajando = true;
    _indicador->show();
    mostrarFinal();
    // The state calls back on this thread; the sheet may be gone by then
    // (the vault locked meanwhile).
    QPointer<FormularioDeClaveMaestra> yo(this);
    // The callback holds a guarded pointer and not the form itself. If the form is gone, the
    // result is dropped and no notice appears.
    auto alTerminar = [yo](std::optional<QString> mensaje) {
        if (yo)
            yo->alTerminar(mensaje);
    };
    // When reinforcing, an empty new password is passed on as it is and stands for keeping the
    // current one.
    if (_operacion == Operacion::reforzarCifrado)
        _estado.reforzarCifradoSinEsperar(_claveActual->text(), _claveNueva->text(), alTerminar);
    else
        _estado.cambiarClaveMaestraSinEsperar(_claveActual->text(), _claveNueva->text(), alTerminar);
}

void FormularioDeClaveMaestra::alTerminar(const std::optional<QString>& mensaje)
{
    // Cleared before any signal goes out, so whoever reacts to one already finds the form idle.
    _trabajando = false;
    _indicador->hide();
    // Sent on success and on failure alike, unlike terminado, which announces success only.
    emit trabajoTerminado();
    if (mensaje) {
        // The fields keep their texts, so the user can correct one and confirm again.
        ponerMensaje(*mensaje);
        return;
    }
    // Emitted before the sheet is dismissed, while the form and its connection to the page's
    // notice are still there.
    emit terminado(_operacion == Operacion::reforzarCifrado ? QStringLiteral("Cifrado reforzado")
                                                            : QStringLiteral("Contraseña maestra cambiada"));
    cerrarHoja();
}

// Does nothing when the form stands in no sheet.
void FormularioDeClaveMaestra::cerrarHoja()
{
    if (auto* hoja = material::ModalBottomSheet::of(this))
        hoja->dismiss();
}

} // namespace arcavo

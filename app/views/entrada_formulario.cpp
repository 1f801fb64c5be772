/*
 * Fills the fields from a working entry the form owns, remembers the texts they first show and
 * registers with the form handle a setter for each stored value. Typing reruns the checks but
 * writes nothing. Saving runs the checks again, lets the setters write into the working entry and
 * then hands that entry to the state. A message from a check or from the state ends as an alert
 * with the sheet left open, while no message closes it.
 */
#include "views/entrada_formulario.h"

#include "state/estado_general.h"
#include "state/validaciones.h"
#include "storage/generador_de_claves.h"
#include "storage/registro.h"
#include "views/estilos.h"
#include "views/material/filled_button.h"
#include "views/material/icon_label.h"
#include "views/material/modal_bottom_sheet.h"
#include "views/material/outlined_text_field.h"
#include "views/material/snackbar.h"
#include "views/material/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextDocument>
#include <QVBoxLayout>

#include <limits>

namespace arcavo {

namespace {

using material::Icon;
using material::OutlinedTextField;

OutlinedTextField* campo(const QString& etiqueta, const QString& texto, QWidget* padre)
{
    auto* c = new OutlinedTextField(etiqueta, padre);
    c->setOutline(OutlinedTextField::Outline::Square);
    // No length limit: Qt's default of 32,767 characters would cut a longer
    // stored value as soon as it is shown.
    if (auto* linea = qobject_cast<QLineEdit*>(c->editor()))
        linea->setMaxLength(std::numeric_limits<int>::max());
    // Set once the limit is lifted: a QLineEdit cuts the text as it arrives, and raising the limit
    // later brings nothing back.
    c->setText(texto);
    return c;
}

// What a multi-line field holds, built from the document's raw text: no-break
// spaces and line separators stay as typed, and the paragraph breaks become
// the line end the stored text used ("\r\n" when it had one, "\n" otherwise).
QString textoCrudo(const OutlinedTextField* c, const QString& almacenado)
{
    // Null when the field's editor is a single line; its text is then returned as it is.
    auto* area = qobject_cast<QPlainTextEdit*>(c->editor());
    if (!area)
        return c->text();
    // The stored text decides for the whole field. With "a\r\nb" stored and a third line "c"
    // typed, the result is "a\r\nb\r\nc"; with nothing stored, lines are joined by "\n".
    const QString finDeLinea = almacenado.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n")
                                                                          : QStringLiteral("\n");
    // toPlainText() would not do here: it turns no-break spaces into ordinary ones and line
    // separators into "\n".
    return area->document()->toRawText().replace(QChar::ParagraphSeparator, finDeLinea);
}

OutlinedTextField* campoConIcono(const QString& etiqueta, Icon icono, const QString& texto, QWidget* padre)
{
    OutlinedTextField* c = campo(etiqueta, texto, padre);
    c->setIcon(icono, material::colors().onSurfaceVariant);
    return c;
}

// A thin line indented to where the fields' outlines begin.
QWidget* divisor()
{
    // Made without a parent; the column it is added to gives it one, and so an owner.
    auto* contenedor = new QWidget;
    auto* disposicion = new QHBoxLayout(contenedor);
    disposicion->setContentsMargins(40, 0, 0, 0);
    auto* linea = new QFrame;
    linea->setFixedHeight(1);
    // A bare QFrame paints nothing by itself. Filling it with the palette's Window colour is what
    // makes the one-pixel strip visible.
    linea->setAutoFillBackground(true);
    QPalette paleta = linea->palette();
    paleta.setColor(QPalette::Window, material::colors().outlineVariant);
    linea->setPalette(paleta);
    disposicion->addWidget(linea);
    return contenedor;
}

// Returned by value in both cases, so what the setters write on saving goes into the form's own
// object and not into the entry passed in.
Entrada entradaDeTrabajo(const EstadoGeneral& estado, const Entrada* entrada)
{
    return entrada ? entrada->copia() : estado.nuevaEntrada();
}

} // namespace

// The entry pointer is read only in the initialisers and may go away once the form is built. The
// body's order matters: the fields get their texts first, then those texts are recorded, and only
// then are the setters and the checks on typing attached.
EntradaFormulario::EntradaFormulario(EstadoGeneral& estado, const Entrada* entrada, QWidget* padre)
    : QWidget(padre), _estado(estado),
      _encabezado(entrada ? QStringLiteral("Editando entrada") : QStringLiteral("Agregando nueva entrada")),
      _entrada(entradaDeTrabajo(estado, entrada))
{
    const Entrada& inicial = _entrada;
    // The sheet that holds the form is a dialog named by its heading.
    setAccessibleName(_encabezado);
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(20);

    columna->addWidget(estilos::texto(_encabezado, 18, QFont::Bold));

    _llaveDelTitulo = campo(QStringLiteral("Título"), inicial.titulo, this);
    _llaveDelTitulo->setLabelFont(material::themeFont(18, QFont::DemiBold));
    // The title has no icon, so it keeps the place of one and its outline lines up with those
    // below.
    _llaveDelTitulo->setEmptyIconPlace();
    columna->addWidget(_llaveDelTitulo);
    columna->addWidget(divisor());

    _usuario = campoConIcono(QStringLiteral("Nombre de usuario"), Icon::AccountCircle, inicial.nombreDeUsuario, this);
    _llaveDeLaClave = campoConIcono(QStringLiteral("Contraseña"), Icon::Key, inicial.clave, this);
    _llaveDeLaClave->setObscured(true);
    // Starts with the same text as the password, so an edit that leaves the password alone gives
    // the check two equal texts without typing it again.
    _llaveDeLaConfirmacion = campoConIcono(QStringLiteral("Confirmación de contraseña"), Icon::Key, inicial.clave,
                                           this);
    _llaveDeLaConfirmacion->setObscured(true);
    _llaveDelCorreo = campoConIcono(QStringLiteral("Dirección de correo electrónico"), Icon::AlternateEmail,
                                    inicial.correoElectronico, this);
    _llaveDelCorreo->setInputHints(Qt::ImhEmailCharactersOnly);
    _url = campoConIcono(QStringLiteral("Dirección URL"), Icon::Link, inicial.url, this);
    _url->setInputHints(Qt::ImhUrlCharactersOnly);
    // Made empty and filled after setMultiLine(), so that the notes and their line breaks go
    // straight into the multi-line editor.
    _notas = campoConIcono(QStringLiteral("Notas"), Icon::Notes, QString(), this);
    _notas->setMultiLine(5);
    _notas->setText(inicial.notas);
    for (QWidget* c : {_usuario, _llaveDeLaClave, _llaveDeLaConfirmacion, _llaveDelCorreo, _url, _notas})
        columna->addWidget(c);
    _botonGenerar = _llaveDeLaClave->addTrailingButton(Icon::Autorenew, QStringLiteral("Generar contraseña"));
    _botonVisibilidad = _llaveDeLaClave->addTrailingButton(Icon::Visibility, QStringLiteral("Mostrar contraseña"));
    // Tab reaches the two buttons right after the password they act on.
    QWidget::setTabOrder(_llaveDeLaClave->editor(), _botonGenerar);
    QWidget::setTabOrder(_botonGenerar, _botonVisibilidad);
    // Each call links just one pair, so the chain is password, generate, visibility, confirmation;
    // without this last link the confirmation would not be tied to the buttons.
    QWidget::setTabOrder(_botonVisibilidad, _llaveDeLaConfirmacion->editor());
    connect(_botonGenerar, &QAbstractButton::clicked, this, &EntradaFormulario::generarClave);
    connect(_botonVisibilidad, &QAbstractButton::clicked, this, &EntradaFormulario::alternarVisibilidadDeClave);
    // Read back from the fields and not from the entry, because a widget may show a stored text
    // differently, such as "\r\n" in the notes, and hayCambios() would then report a change nobody
    // made. The order must stay the same as in hayCambios(), which compares by position.
    for (const OutlinedTextField* c :
         {_llaveDelTitulo, _usuario, _llaveDeLaClave, _llaveDeLaConfirmacion, _llaveDelCorreo, _url, _notas})
        _textosIniciales << c->text();

    auto* botones = new QHBoxLayout;
    botones->setSpacing(20);
    botones->addStretch(1);
    _cancelar = new material::FilledButton(QStringLiteral("Cancelar"), material::FilledButton::Variant::Light, this);
    _guardar = new material::FilledButton(QStringLiteral("Guardar"), material::FilledButton::Variant::Filled, this);
    botones->addWidget(_cancelar);
    botones->addWidget(_guardar);
    columna->addLayout(botones);

    // Validation and saving of every field, through the form's handle.
    _llaveDelTitulo->setValidator([this] { return validarTitulo(); });
    // Both password fields run the same check on the pair, so they reach the same verdict.
    _llaveDeLaClave->setValidator([this] { return validarClaves(); });
    _llaveDeLaConfirmacion->setValidator([this] { return validarClaves(); });
    _llaveDelCorreo->setValidator([this] { return validarCorreoElectronico(); });
    // A field whose shown text was not changed saves the stored text exactly,
    // whatever the widget made of it for showing.
    const auto guardarEn = [this](OutlinedTextField* c, QString Entrada::*miembro) {
        // Both texts are taken while the form is being built, and the setter keeps its own copies.
        // If the notes are stored as "a\r\nb" and show as "a\nb", saving them untouched finds the
        // shown text equal and puts "a\r\nb" back.
        const QString mostrado = c->text();
        const QString almacenado = _entrada.*miembro;
        // The unchanged case also writes. After a save that the state refused, the working entry
        // already holds the edited text; if the user then restores the field, this puts the stored
        // value back.
        _llaveDelFormulario.addField(c, [this, c, miembro, mostrado, almacenado](const QString& texto) {
            if (texto == mostrado)
                _entrada.*miembro = almacenado;
            else
                _entrada.*miembro = c == _notas ? textoCrudo(c, almacenado) : texto;
        });
    };
    guardarEn(_llaveDelTitulo, &Entrada::titulo);
    guardarEn(_usuario, &Entrada::nombreDeUsuario);
    guardarEn(_llaveDeLaClave, &Entrada::clave);
    // Added without a setter: it takes part in validation, but the confirmation has no member of
    // its own in the entry.
    _llaveDelFormulario.addField(_llaveDeLaConfirmacion);
    guardarEn(_llaveDelCorreo, &Entrada::correoElectronico);
    guardarEn(_url, &Entrada::url);
    guardarEn(_notas, &Entrada::notas);

    // Checks while typing; nothing reacts to Enter by saving.
    connect(_llaveDelTitulo, &OutlinedTextField::textChanged, this, [this] { _llaveDelTitulo->validate(); });
    for (OutlinedTextField* c : {_llaveDeLaClave, _llaveDeLaConfirmacion})
        connect(c, &OutlinedTextField::textChanged, this, [this] {
            // A change in one password field can settle or break the match with the other, so both
            // are checked whichever one was typed in.
            _llaveDeLaClave->validate();
            _llaveDeLaConfirmacion->validate();
        });
    connect(_llaveDelCorreo, &OutlinedTextField::textChanged, this, [this] { _llaveDelCorreo->validate(); });

    connect(_cancelar, &QAbstractButton::clicked, this, &EntradaFormulario::cerrarHoja);
    connect(_guardar, &QAbstractButton::clicked, this, &EntradaFormulario::guardar);
    // Ctrl+S saves as "Guardar" does, from any field of the form.
    auto* guardar = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    // The shortcut answers only while the focus is in the form or one of its children, so the same
    // keys elsewhere in the window are left alone.
    guardar->setContext(Qt::WidgetWithChildrenShortcut);
    connect(guardar, &QShortcut::activated, this, &EntradaFormulario::guardar);
}

void EntradaFormulario::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    // A widget can be shown again, for instance when its window is restored. Only the first time
    // moves the focus, so later ones do not pull the user away from another field.
    if (!_mostrado) {
        _mostrado = true;
        _llaveDelTitulo->setFocus(Qt::OtherFocusReason);
    }
}

std::optional<QString> EntradaFormulario::validarTitulo() const
{
    // The namespace is needed: inside the class the bare name finds this member, which takes no
    // argument.
    return arcavo::validarTitulo(_llaveDelTitulo->text());
}

std::optional<QString> EntradaFormulario::validarClaves() const
{
    return validarClavesDeEntrada(_llaveDeLaClave->text(), _llaveDeLaConfirmacion->text());
}

std::optional<QString> EntradaFormulario::validarCorreoElectronico() const
{
    return arcavo::validarCorreoElectronico(_llaveDelCorreo->text());
}

// Compares the present texts with the first ones, not whether typing took place: adding a letter
// and deleting it again gives false.
bool EntradaFormulario::hayCambios() const
{
    QStringList actuales;
    for (const OutlinedTextField* c :
         {_llaveDelTitulo, _usuario, _llaveDeLaClave, _llaveDeLaConfirmacion, _llaveDelCorreo, _url, _notas})
        actuales << c->text();
    return actuales != _textosIniciales;
}

// Leaves the visibility as it is, so a password generated while the fields are obscured shows as
// dots.
void EntradaFormulario::generarClave()
{
    const QString clave = arcavo::generarClave();
    _llaveDeLaClave->setText(clave);
    _llaveDeLaConfirmacion->setText(clave);
    // Checked again once both fields hold the new text. Between the two setText() calls the pair
    // differs, and a check made at that moment can report a mismatch.
    _llaveDeLaClave->validate();
    _llaveDeLaConfirmacion->validate();
}

// The password field's state decides for both, so the two cannot drift apart. From the opening
// state, obscured, the first press gives ocultar = false: the texts show and the button now offers
// "Ocultar contraseña".
void EntradaFormulario::alternarVisibilidadDeClave()
{
    const bool ocultar = !_llaveDeLaClave->isObscured();
    _llaveDeLaClave->setObscured(ocultar);
    _llaveDeLaConfirmacion->setObscured(ocultar);
    // Holds only while addTrailingButton() makes an IconButton, since nothing checks this cast at
    // run time.
    auto* boton = static_cast<material::IconButton*>(_botonVisibilidad);
    boton->setIcon(ocultar ? Icon::Visibility : Icon::VisibilityOff);
    // What the button does next is its name: a screen reader hears the state.
    const QString accion = ocultar ? QStringLiteral("Mostrar contraseña") : QStringLiteral("Ocultar contraseña");
    boton->setToolTip(accion);
    boton->setAccessibleName(accion);
}

// Does nothing when the form stands in no notice host.
void EntradaFormulario::mostrarAlerta(const QString& mensaje)
{
    if (auto* anfitrion = material::SnackbarHost::of(this))
        anfitrion->showSnackbar(mensaje, estilos::rojoAcento);
}

void EntradaFormulario::cerrarHoja()
{
    if (auto* hoja = material::ModalBottomSheet::of(this))
        hoja->dismiss();
}

// The alert carries one message, picked in the order title, passwords, e-mail. If the title and
// the e-mail both fail, the alert gives the title's message while each of the two fields shows its
// own.
void EntradaFormulario::guardar()
{
    std::optional<QString> mensaje = validarTitulo();
    if (!mensaje)
        mensaje = validarClaves();
    if (!mensaje)
        mensaje = validarCorreoElectronico();
    // Every failing field shows its own message, whatever the first one was.
    const bool valido = _llaveDelFormulario.validate();
    // Covers a field that the form handle rejects although the three checks above passed, so a
    // failed validation never goes on to save.
    if (!mensaje && !valido)
        mensaje = QStringLiteral("Valide los campos del formulario");
    // The first failing field is scrolled into view, with its message.
    if (mensaje)
        for (OutlinedTextField* c : {_llaveDelTitulo, _llaveDeLaClave, _llaveDeLaConfirmacion, _llaveDelCorreo})
            if (!c->errorText().isEmpty()) {
                // The error texts read here were set by validate() above, so this search has to
                // follow it. The fields without a validator are not in the list.
                if (auto* hoja = material::ModalBottomSheet::of(this))
                    hoja->ensureVisible(c);
                // Going on would let a later failing field scroll the first one out of view.
                break;
            }
    if (!mensaje) {
        // Runs the setters, so it must come before guardarEntrada(), which would otherwise receive
        // the entry as it was before the edit.
        _llaveDelFormulario.save();
        // The log gets the identifier and none of the field contents.
        qCDebug(registroArcavo).noquote() << "Guardando entrada... " + _entrada.identificador;
        // A refusal from the state reuses the same variable and falls through to the alert. The
        // sheet stays open with the typed texts, and the next attempt runs the setters again.
        mensaje = _estado.guardarEntrada(_entrada);
        if (!mensaje) {
            cerrarHoja();
            return;
        }
    }
    // The message is set on each path that gets here, since a successful save has already
    // returned.
    mostrarAlerta(*mensaje);
}

} // namespace arcavo

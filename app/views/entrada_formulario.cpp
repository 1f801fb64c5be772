#include "entrada_formulario.h"

#include "estado_general.h"
#include "estilos.h"
#include "filled_button.h"
#include "generador_de_claves.h"
#include "icon_label.h"
#include "modal_bottom_sheet.h"
#include "outlined_text_field.h"
#include "registro.h"
#include "snackbar.h"
#include "theme.h"
#include "validaciones.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace arcavo {

namespace {

using material::Icon;
using material::OutlinedTextField;

OutlinedTextField* campo(const QString& etiqueta, const QString& texto, QWidget* padre)
{
    auto* c = new OutlinedTextField(etiqueta, padre);
    c->setOutline(OutlinedTextField::Outline::Square);
    c->setText(texto);
    return c;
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
    auto* contenedor = new QWidget;
    auto* disposicion = new QHBoxLayout(contenedor);
    disposicion->setContentsMargins(40, 0, 0, 0);
    auto* linea = new QFrame;
    linea->setFixedHeight(1);
    linea->setAutoFillBackground(true);
    QPalette paleta = linea->palette();
    paleta.setColor(QPalette::Window, material::colors().outlineVariant);
    linea->setPalette(paleta);
    disposicion->addWidget(linea);
    return contenedor;
}

Entrada entradaDeTrabajo(const EstadoGeneral& estado, const Entrada* entrada)
{
    return entrada ? entrada->copia() : estado.nuevaEntrada();
}

} // namespace

EntradaFormulario::EntradaFormulario(EstadoGeneral& estado, const Entrada* entrada, QWidget* padre)
    : QWidget(padre), _estado(estado),
      _encabezado(entrada ? QStringLiteral("Editando entrada") : QStringLiteral("Agregando nueva entrada")),
      _entrada(entradaDeTrabajo(estado, entrada))
{
    const Entrada& inicial = _entrada;
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(20);

    columna->addWidget(estilos::texto(_encabezado, 18, QFont::Bold));

    _llaveDelTitulo = campo(QStringLiteral("Título"), inicial.titulo, this);
    _llaveDelTitulo->setLabelFont(material::themeFont(18, QFont::DemiBold));
    _llaveDelTitulo->setEmptyIconPlace();
    columna->addWidget(_llaveDelTitulo);
    columna->addWidget(divisor());

    _usuario = campoConIcono(QStringLiteral("Nombre de usuario"), Icon::AccountCircle, inicial.nombreDeUsuario, this);
    _llaveDeLaClave = campoConIcono(QStringLiteral("Contraseña"), Icon::Key, inicial.clave, this);
    _llaveDeLaClave->setObscured(true);
    _llaveDeLaConfirmacion = campoConIcono(QStringLiteral("Confirmación de contraseña"), Icon::Key, inicial.clave, this);
    _llaveDeLaConfirmacion->setObscured(true);
    _llaveDelCorreo = campoConIcono(QStringLiteral("Dirección de correo electrónico"), Icon::AlternateEmail,
                                    inicial.correoElectronico, this);
    _llaveDelCorreo->setInputHints(Qt::ImhEmailCharactersOnly);
    _url = campoConIcono(QStringLiteral("Dirección URL"), Icon::Link, inicial.url, this);
    _url->setInputHints(Qt::ImhUrlCharactersOnly);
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
    QWidget::setTabOrder(_botonVisibilidad, _llaveDeLaConfirmacion->editor());
    connect(_botonGenerar, &QAbstractButton::clicked, this, &EntradaFormulario::generarClave);
    connect(_botonVisibilidad, &QAbstractButton::clicked, this, &EntradaFormulario::alternarVisibilidadDeClave);
    for (const OutlinedTextField* c : {_llaveDelTitulo, _usuario, _llaveDeLaClave, _llaveDeLaConfirmacion,
                                       _llaveDelCorreo, _url, _notas})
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
    _llaveDeLaClave->setValidator([this] { return validarClaves(); });
    _llaveDeLaConfirmacion->setValidator([this] { return validarClaves(); });
    _llaveDelCorreo->setValidator([this] { return validarCorreoElectronico(); });
    _llaveDelFormulario.addField(_llaveDelTitulo, [this](const QString& t) { _entrada.titulo = t; });
    _llaveDelFormulario.addField(_usuario, [this](const QString& t) { _entrada.nombreDeUsuario = t; });
    _llaveDelFormulario.addField(_llaveDeLaClave, [this](const QString& t) { _entrada.clave = t; });
    _llaveDelFormulario.addField(_llaveDeLaConfirmacion);
    _llaveDelFormulario.addField(_llaveDelCorreo, [this](const QString& t) { _entrada.correoElectronico = t; });
    _llaveDelFormulario.addField(_url, [this](const QString& t) { _entrada.url = t; });
    _llaveDelFormulario.addField(_notas, [this](const QString& t) { _entrada.notas = t; });

    // Checks while typing; nothing reacts to Enter by saving.
    connect(_llaveDelTitulo, &OutlinedTextField::textChanged, this, [this] { _llaveDelTitulo->validate(); });
    for (OutlinedTextField* c : {_llaveDeLaClave, _llaveDeLaConfirmacion})
        connect(c, &OutlinedTextField::textChanged, this, [this] {
            _llaveDeLaClave->validate();
            _llaveDeLaConfirmacion->validate();
        });
    connect(_llaveDelCorreo, &OutlinedTextField::textChanged, this, [this] { _llaveDelCorreo->validate(); });

    connect(_cancelar, &QAbstractButton::clicked, this, &EntradaFormulario::cerrarHoja);
    connect(_guardar, &QAbstractButton::clicked, this, &EntradaFormulario::guardar);
}

void EntradaFormulario::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    if (!_mostrado) {
        _mostrado = true;
        _llaveDelTitulo->setFocus(Qt::OtherFocusReason);
    }
}

std::optional<QString> EntradaFormulario::validarTitulo() const
{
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

bool EntradaFormulario::hayCambios() const
{
    QStringList actuales;
    for (const OutlinedTextField* c : {_llaveDelTitulo, _usuario, _llaveDeLaClave, _llaveDeLaConfirmacion,
                                       _llaveDelCorreo, _url, _notas})
        actuales << c->text();
    return actuales != _textosIniciales;
}

void EntradaFormulario::generarClave()
{
    const QString clave = arcavo::generarClave();
    _llaveDeLaClave->setText(clave);
    _llaveDeLaConfirmacion->setText(clave);
    _llaveDeLaClave->validate();
    _llaveDeLaConfirmacion->validate();
}

void EntradaFormulario::alternarVisibilidadDeClave()
{
    const bool ocultar = !_llaveDeLaClave->isObscured();
    _llaveDeLaClave->setObscured(ocultar);
    _llaveDeLaConfirmacion->setObscured(ocultar);
    auto* boton = static_cast<material::IconButton*>(_botonVisibilidad);
    boton->setIcon(ocultar ? Icon::Visibility : Icon::VisibilityOff);
    boton->setToolTip(ocultar ? QStringLiteral("Mostrar contraseña") : QStringLiteral("Ocultar contraseña"));
}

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

void EntradaFormulario::guardar()
{
    std::optional<QString> mensaje = validarTitulo();
    if (!mensaje)
        mensaje = validarClaves();
    if (!mensaje)
        mensaje = validarCorreoElectronico();
    // Every failing field shows its own message, whatever the first one was.
    const bool valido = _llaveDelFormulario.validate();
    if (!mensaje && !valido)
        mensaje = QStringLiteral("Valide los campos del formulario");
    if (!mensaje) {
        _llaveDelFormulario.save();
        qCDebug(registroArcavo).noquote() << "Guardando entrada... " + _entrada.identificador;
        mensaje = _estado.guardarEntrada(_entrada);
        if (!mensaje) {
            cerrarHoja();
            return;
        }
    }
    mostrarAlerta(*mensaje);
}

} // namespace arcavo

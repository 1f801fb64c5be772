/*
 * Shows one entry's fields with buttons to copy, reveal, open and edit them, and rebuilds its
 * content after mostrar and after each change signal from the state or the preferences. Only the
 * entry's identifier is kept, never a pointer: entrada looks it up again for each build, click and
 * key, so an entry that has gone in the meantime gives null and the action does nothing.
 * reconstruir assembles the rows from campo and conCopia. _claveVisible outlives a rebuild, and
 * mostrar clears it when the identifier changes.
 */
#include "views/detalles_de_entrada.h"

#include "icons/icono_de_entrada.h"
#include "icons/obtener_icono.h"
#include "state/estado_general.h"
#include "storage/elemento.h"
#include "views/material/filled_button.h"
#include "views/material/icon_label.h"
#include "views/material/theme.h"
#include "views/opcion_de_menu_contextual.h"
#include "views/preferencias_en_uso.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollArea>
#include <QVBoxLayout>

namespace arcavo {

namespace {

constexpr int margen = 24;
// The password's place while hidden: always as many dots, so they tell
// nothing of its length.
const QString puntos = QString(8, QChar(0x2022));

// The site's icon of the entry, drawn by the entry's own icon view and drawn
// again when that view's task finishes.
class IconoDelSitio : public QWidget {
public:
    IconoDelSitio(IconoDeEntrada& vista, QWidget* padre) : QWidget(padre), _vista(&vista)
    {
        setFixedSize(IconoDeEntrada::anchoMaximo, IconoDeEntrada::anchoMaximo);
        connect(&vista, &IconoDeEntrada::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!_vista)
            return;
        QPainter pintor(this);
        _vista->paint(pintor, rect());
    }

private:
    // The view is not owned here and may be destroyed before this widget; the pointer then turns
    // null and paintEvent draws nothing.
    QPointer<IconoDeEntrada> _vista;
};

// A plain text: a field's value never turns into markup.
QLabel* textoLlano(const QString& texto, material::TypeStyle estilo, const QColor& color, QWidget* padre)
{
    auto* etiqueta = new QLabel(padre);
    etiqueta->setTextFormat(Qt::PlainText);
    etiqueta->setText(texto);
    etiqueta->setWordWrap(true);
    etiqueta->setFont(material::themeFont(estilo));
    QPalette paleta = etiqueta->palette();
    paleta.setColor(QPalette::WindowText, color);
    etiqueta->setPalette(paleta);
    return etiqueta;
}

material::IconButton* botonDeIcono(material::Icon icono, const QString& nombre, const QString& tecla, QWidget* padre)
{
    auto* boton = new material::IconButton(icono, material::colors().onSurfaceVariant, padre);
    boton->setAccessibleName(nombre);
    // The key is named only in the tooltip, as in "Abrir sitio (Ctrl+U)"; the accessible name
    // stays without it. An empty tecla gives the bare name.
    boton->setToolTip(tecla.isEmpty() ? nombre : QStringLiteral("%1 (%2)").arg(nombre, tecla));
    return boton;
}

QString fecha(qint64 milisegundos)
{
    // Takes milliseconds since the start of 1970 in UTC and writes local time with Spanish month
    // names, whatever the system's language. In a UTC zone, 86400000 reads "2 de enero de 1970,
    // 0:00".
    return QLocale(QLocale::Spanish, QLocale::Spain)
        .toString(QDateTime::fromMSecsSinceEpoch(milisegundos).toLocalTime(),
                  QStringLiteral("d 'de' MMMM 'de' yyyy, H:mm"));
}

} // namespace

DetallesDeEntrada::DetallesDeEntrada(EstadoGeneral& estado, QWidget* padre) : QWidget(padre), _estado(estado)
{
    // Its keys work from its buttons; the pane itself takes no focus, so a
    // screen reader meets only controls in it.
    setAccessibleName(QStringLiteral("Detalles de la entrada"));
    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    _desplazamiento = new QScrollArea(this);
    _desplazamiento->setFrameShape(QFrame::NoFrame);
    _desplazamiento->setWidgetResizable(true);
    _desplazamiento->setFocusPolicy(Qt::NoFocus);
    _desplazamiento->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the background behind the pane show through.
    _desplazamiento->viewport()->setAutoFillBackground(false);
    disposicion->addWidget(_desplazamiento);
    connect(&_estado, &EstadoGeneral::cambio, this, &DetallesDeEntrada::reconstruir);
    // Site icons turned on or off change the title's icon.
    connect(&PreferenciasEnUso::instancia(), &PreferenciasEnUso::cambiadas, this, &DetallesDeEntrada::reconstruir);
    // Builds the empty content at once, so _contenido is set and the scroll area has a widget
    // before the first mostrar.
    reconstruir();
}

const Entrada* DetallesDeEntrada::entrada() const
{
    // Null when nothing is selected, no vault is open or the identifier is no longer in it. The
    // pointer leads into the state's own elements, so use it at once and do not keep it across a
    // return to the event loop.
    if (_identificador.isEmpty() || !_estado.baseDeDatosActual().inicializada())
        return nullptr;
    for (const Elemento& elemento : _estado.baseDeDatosActual().elementos())
        if (elemento.entrada && elemento.entrada->identificador == _identificador)
            return elemento.entrada.get();
    return nullptr;
}

void DetallesDeEntrada::mostrar(const QString& identificador)
{
    // A revealed password must not carry over to another entry. Showing the same entry again keeps
    // the user's choice.
    if (identificador != _identificador)
        _claveVisible = false;
    _identificador = identificador;
    reconstruir();
}

QString DetallesDeEntrada::textoDeLaClave() const
{
    // The text as displayed: the dots while the password is hidden, and empty when there is no
    // entry or its password is empty.
    return _clave ? _clave->text() : QString();
}

QWidget* DetallesDeEntrada::campo(const QString& etiqueta, const QString& valor, QWidget* contenido)
{
    // The row's shape is relied on elsewhere: conCopia and reconstruir cast its layout to
    // QHBoxLayout to append buttons, and reconstruir finds the value label by the object name
    // "valor". Change them together.
    auto* fila = new QWidget(contenido);
    auto* disposicion = new QHBoxLayout(fila);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(4);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(textoLlano(etiqueta, material::TypeStyle::bodySmall, material::colors().onSurfaceVariant, fila));
    auto* texto = textoLlano(valor, material::TypeStyle::bodyLarge, material::colors().onSurface, fila);
    texto->setObjectName(QStringLiteral("valor"));
    textos->addWidget(texto);
    disposicion->addLayout(textos, 1);
    return fila;
}

QWidget* DetallesDeEntrada::conCopia(QWidget* fila, OpcionDeMenuContextualValor copia, const QString& tecla)
{
    // Last in the row, so that Tab meets the buttons in the order they show.
    auto* copiar = botonDeIcono(material::Icon::ContentCopy, OpcionDeMenuContextual(copia).texto(), tecla, fila);
    // The field is captured by value but the entry is looked up at the click, so the copy takes
    // the entry's current text.
    connect(copiar, &QAbstractButton::clicked, this, [this, copia] {
        if (const Entrada* e = entrada())
            copiarCampo(*e, copia, this);
    });
    // The cast holds only for a row made by campo.
    static_cast<QHBoxLayout*>(fila->layout())->addWidget(copiar, 0, Qt::AlignVCenter);
    return fila;
}

void DetallesDeEntrada::reconstruir()
{
    // Cleared before the delete, because the label it points to is destroyed with the old content.
    // It stays null unless a password row is built below.
    _clave = nullptr;
    // The old widgets held the entry's texts: they go now, not at the next
    // turn of the event loop.
    delete _desplazamiento->takeWidget();
    _contenido = new QWidget;
    _contenido->setAutoFillBackground(false);
    auto* columna = new QVBoxLayout(_contenido);
    columna->setContentsMargins(margen, margen, margen, margen);
    columna->setSpacing(20);
    // Laid out first, then shown: the scroll area shows what it is given
    // only once.
    const auto alFinal = qScopeGuard([this, columna] {
        // Runs on every way out, the early return included, so a pane without an entry still gets
        // an empty content widget and still emits reconstruida.
        columna->addStretch(1);
        _desplazamiento->setWidget(_contenido);
        _contenido->show();
        emit reconstruida();
    });
    // Apart from the call to icono, this method only reads the entry.
    auto* e = const_cast<Entrada*>(entrada());
    if (!e)
        return;
    using V = OpcionDeMenuContextualValor;
    const QColor texto = material::colors().onSurface;

    auto* cabecera = new QHBoxLayout;
    cabecera->setSpacing(12);
    cabecera->addWidget(new IconoDelSitio(icono(*e), _contenido), 0, Qt::AlignVCenter);
    auto* titulo = textoLlano(e->titulo, material::TypeStyle::bodyLarge, texto, _contenido);
    titulo->setFont(material::themeFont(22));
    titulo->setObjectName(QStringLiteral("titulo"));
    cabecera->addWidget(titulo, 1);
    auto* botonEditar = new material::FilledButton(QStringLiteral("Editar"), material::FilledButton::Variant::Filled,
                                                   _contenido);
    // Sends the identifier held at the time of the click, not a copy from the time of the build.
    connect(botonEditar, &QAbstractButton::clicked, this, [this] { emit editar(_identificador); });
    cabecera->addWidget(botonEditar, 0, Qt::AlignVCenter);
    columna->addLayout(cabecera);

    // A field without text gets no row at all, here and for the fields below.
    if (!e->nombreDeUsuario.isEmpty())
        columna->addWidget(conCopia(campo(QStringLiteral("Nombre de usuario"), e->nombreDeUsuario, _contenido),
                                    V::copiarUsuario, QStringLiteral("Ctrl+B")));
    if (!e->clave.isEmpty()) {
        QWidget* fila = campo(QStringLiteral("Contraseña"), _claveVisible ? e->clave : puntos, _contenido);
        // The search starts at this row, so the same object name can be used in each of them.
        _clave = fila->findChild<QLabel*>(QStringLiteral("valor"));
        // Made without a name or tooltip; mostrarOjo sets both, and the icon, before the button is
        // shown.
        auto* ojo = botonDeIcono(material::Icon::Visibility, QString(), QString(), fila);
        const auto mostrarOjo = [this, ojo] {
            // What the eye does next is its name: a screen reader hears the state.
            const QString nombre = _claveVisible ? QStringLiteral("Ocultar contraseña")
                                                 : QStringLiteral("Mostrar contraseña");
            ojo->setIcon(_claveVisible ? material::Icon::VisibilityOff : material::Icon::Visibility);
            ojo->setAccessibleName(nombre);
            ojo->setToolTip(nombre);
        };
        mostrarOjo();
        // Changes the label and the eye in place. A rebuild here would delete the button whose
        // click is still being handled, and the keyboard focus with it.
        connect(ojo, &QAbstractButton::clicked, this, [this, mostrarOjo] {
            _claveVisible = !_claveVisible;
            if (const Entrada* actual = entrada(); actual && _clave)
                _clave->setText(_claveVisible ? actual->clave : puntos);
            mostrarOjo();
        });
        // The eye goes in before conCopia appends the copy button, which keeps copying last in the
        // row.
        static_cast<QHBoxLayout*>(fila->layout())->addWidget(ojo, 0, Qt::AlignVCenter);
        columna->addWidget(conCopia(fila, V::copiarClave, QStringLiteral("Ctrl+C")));
    }
    if (!e->correoElectronico.isEmpty())
        columna->addWidget(
            conCopia(campo(QStringLiteral("Dirección de correo electrónico"), e->correoElectronico, _contenido),
                     V::copiarCorreo, QString()));
    if (!e->url.isEmpty()) {
        QWidget* fila = campo(QStringLiteral("Dirección URL"), e->url, _contenido);
        // Only an address that abrirSitio would accept becomes a link with an open button; other
        // text stays plain and can still be copied.
        if (direccionParaAbrir(e->url)) {
            // The address reads as a link; what it opens is the checked
            // address, never markup of the stored text.
            auto* valor = fila->findChild<QLabel*>(QStringLiteral("valor"));
            valor->setTextFormat(Qt::RichText);
            // Rich text needs the escaping: a stored "a<b" is written as "a&lt;b" and reads as
            // typed. The href is a fixed word that the handler below ignores; it opens the entry's
            // address instead.
            valor->setText(QStringLiteral("<a href=\"abrir\" style=\"color:%1\">%2</a>")
                               .arg(material::colors().primary.name(), e->url.toHtmlEscaped()));
            valor->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
            // Reached from the keyboard through "Abrir sitio" beside it.
            valor->setFocusPolicy(Qt::NoFocus);
            connect(valor, &QLabel::linkActivated, this, [this] {
                if (const Entrada* actual = entrada())
                    abrirSitio(*actual, this);
            });
            auto* abrir = botonDeIcono(material::Icon::OpenInNew, QStringLiteral("Abrir sitio"),
                                       QStringLiteral("Ctrl+U"), fila);
            connect(abrir, &QAbstractButton::clicked, this, [this] {
                if (const Entrada* actual = entrada())
                    abrirSitio(*actual, this);
            });
            static_cast<QHBoxLayout*>(fila->layout())->addWidget(abrir, 0, Qt::AlignVCenter);
        }
        columna->addWidget(conCopia(fila, V::copiarURL, QStringLiteral("Ctrl+Shift+U")));
    }
    if (!e->notas.isEmpty())
        columna->addWidget(conCopia(campo(QStringLiteral("Notas"), e->notas, _contenido), V::copiarNotas, QString()));
    // Only a reinforced vault keeps the dates.
    if (e->creado > 0 || e->modificado > 0) {
        auto* fechas = new QVBoxLayout;
        fechas->setSpacing(2);
        const QColor tenue = material::colors().onSurfaceVariant;
        // Each date stands by itself, and zero or less counts as none: with only creado set, a
        // single line appears.
        if (e->creado > 0)
            fechas->addWidget(textoLlano(QStringLiteral("Creada el %1").arg(fecha(e->creado)),
                                         material::TypeStyle::bodySmall, tenue, _contenido));
        if (e->modificado > 0)
            fechas->addWidget(textoLlano(QStringLiteral("Modificada el %1").arg(fecha(e->modificado)),
                                         material::TypeStyle::bodySmall, tenue, _contenido));
        columna->addLayout(fechas);
    }
}

void DetallesDeEntrada::keyPressEvent(QKeyEvent* evento)
{
    // Key events that a focused button inside the pane does not use arrive here. A recognised key
    // is accepted even when there is no entry to act on, so it does not travel on to the parent
    // widgets; the others take the usual path.
    if (const std::optional<AccionDeTecla> accion = accionDeTecla(*evento)) {
        if (const Entrada* e = entrada())
            ejecutar(*e, *accion, this);
        evento->accept();
        return;
    }
    QWidget::keyPressEvent(evento);
}

} // namespace arcavo

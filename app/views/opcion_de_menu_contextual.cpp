/*
 * Gives each context menu option its icon, colour and label, and builds the widget that shows them
 * as a menu row. aspecto is the single table: icono, colorDelIcono and texto each look the option
 * up there and take one field, and construirFila passes the three on to filaDeMenu. filaDeMenu
 * knows nothing of options, so other menus can build their rows with it too.
 */
#include "views/opcion_de_menu_contextual.h"

#include "views/material/icon_label.h"
#include "views/material/theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace arcavo {

namespace {

// texto points to a string literal, so an Aspecto can be returned by value without anyone owning
// the text.
struct Aspecto {
    material::Icon icono;
    QRgb color;
    const char* texto;
};

Aspecto aspecto(OpcionDeMenuContextualValor valor)
{
    using V = OpcionDeMenuContextualValor;
    using material::Icon;
    // There is no default label, so a compiler can warn when a new enumerator lacks its case.
    switch (valor) {
    // Icons stand out at 3:1 from the menu at least (WCAG AA): the green and
    // the two cyans are Material's darker shades of the described ones.
    case V::copiarUsuario: return {Icon::AccountCircle, 0xFF2E7D32, "Copiar nombre de usuario"};
    case V::copiarClave: return {Icon::Key, 0xFFA37A00, "Copiar contraseña"};
    case V::copiarCorreo: return {Icon::AlternateEmail, 0xFF5E07FF, "Copiar correo electrónico"};
    case V::copiarURL: return {Icon::Link, 0xFF00838F, "Copiar dirección URL"};
    case V::copiarNotas: return {Icon::Notes, 0xFF00796B, "Copiar notas"};
    case V::editarEntrada: return {Icon::Edit, 0xFF5E5E5E, "Editar entrada"};
    case V::editarGrupoDeEntradas: return {Icon::Edit, 0xFF5E5E5E, "Editar grupo de entradas"};
    // The one colour read from the theme at each call; the other options have fixed ones.
    case V::eliminarEntrada: return {Icon::Delete, material::colors().error.rgba(), "Eliminar entrada"};
    }
    // Reached only by a value that is no enumerator, for instance one cast from an int.
    return {Icon::Edit, 0xFF5E5E5E, ""};
}

} // namespace

material::Icon OpcionDeMenuContextual::icono() const
{
    return aspecto(valor).icono;
}

QColor OpcionDeMenuContextual::colorDelIcono() const
{
    return QColor::fromRgba(aspecto(valor).color);
}

QString OpcionDeMenuContextual::texto() const
{
    return QString::fromUtf8(aspecto(valor).texto);
}

QWidget* filaDeMenu(material::Icon icono, const QColor& colorDelIcono, const QString& texto,
                    const QColor& colorDelTexto)
{
    // Created without a parent: whoever receives the row takes it over. The icon and the label
    // become its children through the layout.
    auto* fila = new QWidget;
    fila->setAccessibleName(texto);
    auto* disposicion = new QHBoxLayout(fila);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(0);
    disposicion->addWidget(new material::IconLabel(icono, colorDelIcono));
    // The layout's spacing is 0, so this leading space alone separates icon and text; the
    // accessible name above goes without it.
    auto* etiqueta = new QLabel(QStringLiteral(" ") + texto);
    etiqueta->setFont(material::themeFont(material::TypeStyle::labelLarge));
    QPalette paleta = etiqueta->palette();
    paleta.setColor(QPalette::WindowText, colorDelTexto);
    etiqueta->setPalette(paleta);
    disposicion->addWidget(etiqueta);
    disposicion->addStretch(1);
    return fila;
}

QWidget* OpcionDeMenuContextual::construirFila() const
{
    // The destructive option reads in the error colour, icon and text alike.
    return filaDeMenu(icono(), colorDelIcono(), texto(),
                      valor == OpcionDeMenuContextualValor::eliminarEntrada ? material::colors().error
                                                                            : material::colors().onSurface);
}

} // namespace arcavo

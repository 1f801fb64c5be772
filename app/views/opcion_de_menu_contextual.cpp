#include "views/opcion_de_menu_contextual.h"

#include "views/material/icon_label.h"
#include "views/material/theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace arcavo {

namespace {

struct Aspecto {
    material::Icon icono;
    QRgb color;
    const char* texto;
};

Aspecto aspecto(OpcionDeMenuContextualValor valor)
{
    using V = OpcionDeMenuContextualValor;
    using material::Icon;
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
    case V::eliminarEntrada: return {Icon::Delete, material::colors().error.rgba(), "Eliminar entrada"};
    }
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

QWidget* OpcionDeMenuContextual::construirFila() const
{
    auto* fila = new QWidget;
    fila->setAccessibleName(this->texto());
    auto* disposicion = new QHBoxLayout(fila);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(0);
    disposicion->addWidget(new material::IconLabel(icono(), colorDelIcono()));
    auto* texto = new QLabel(QStringLiteral(" ") + this->texto());
    texto->setFont(material::themeFont(material::TypeStyle::labelLarge));
    QPalette paleta = texto->palette();
    // The destructive option reads in the error colour, icon and text alike.
    paleta.setColor(QPalette::WindowText,
                    valor == OpcionDeMenuContextualValor::eliminarEntrada ? material::colors().error
                                                                          : material::colors().onSurface);
    texto->setPalette(paleta);
    disposicion->addWidget(texto);
    disposicion->addStretch(1);
    return fila;
}

} // namespace arcavo

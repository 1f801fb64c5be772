// Helpers for driving the real views: vaults on disk, typing into fields,
// waiting for animations, finding widgets.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

namespace arcavo {
class Inicial;
namespace material {
class OutlinedTextField;
}
} // namespace arcavo

namespace arcavo::pruebas {

// datos/arcavo.arccf listing datos/principal.arcbd below the working
// directory, and that vault holding the element maps given (joined by commas).
void prepararBoveda(const QString& clave, const QByteArray& elementos);

// The path of a file below datos/ in the working directory.
QString rutaDeDatos(const QString& nombre);

QByteArray elementoDeGrupo(const QByteArray& identificador, const QByteArray& titulo);
QByteArray elementoCompleto(const QByteArray& identificador, const QByteArray& titulo, const QByteArray& usuario,
                            const QByteArray& clave, const QByteArray& correo, const QByteArray& url,
                            const QByteArray& notas);

// The root window at the program's size, shown and laid out.
void mostrarVentana(Inicial& ventana);

// Gives the field the focus and types the text, key by key.
void escribir(material::OutlinedTextField* campo, const QString& texto);
// Replaces the field's text as a user would: select all, then type.
void reemplazar(material::OutlinedTextField* campo, const QString& texto);
// Enter in the field.
void pulsarEnter(material::OutlinedTextField* campo);

// Lets running animations (sheets, menus, floating labels) end.
void esperarAnimaciones();

// The only visible descendant of that type, or nullptr.
template <typename T>
T* unico(QWidget* raiz)
{
    T* encontrado = nullptr;
    for (T* w : raiz->findChildren<T*>())
        if (w->isVisible()) {
            if (encontrado)
                return nullptr;
            encontrado = w;
        }
    return encontrado;
}

} // namespace arcavo::pruebas

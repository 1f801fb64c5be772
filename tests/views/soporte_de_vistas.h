// Helpers for driving the real views: vaults on disk, typing into fields,
// waiting for what a step leads to, finding widgets.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <source_location>

namespace arcavo {
class Inicial;
class PaginaInicialConElementos;
class PaginaInicialInicializado;
namespace material {
class OutlinedTextField;
class Dialog;
class ModalBottomSheet;
class PopupMenu;
} // namespace material
} // namespace arcavo

namespace arcavo::pruebas {

// datos/arcavo.arccf listing datos/principal.arcbd below the working
// directory, and that vault holding the element maps given (joined by commas).
void prepararBoveda(const QString& clave, const QByteArray& elementos);

// Rewrites the vault that prepararBoveda wrote in the reinforced format,
// through the general state, as "Reforzar cifrado…" does.
void reforzarBoveda(const QString& clave);

// The first bytes of every reinforced vault file.
inline const QByteArray magiaReforzada = QByteArray::fromHex("894152434244"
                                                             "0D0A");

// The path of a file below datos/ in the working directory.
QString rutaDeDatos(const QString& nombre);

QByteArray elementoDeGrupo(const QByteArray& identificador, const QByteArray& titulo);
QByteArray elementoCompleto(const QByteArray& identificador, const QByteArray& titulo, const QByteArray& usuario,
                            const QByteArray& clave, const QByteArray& correo, const QByteArray& url,
                            const QByteArray& notas);

// The root window at the program's size, shown and laid out.
void mostrarVentana(Inicial& ventana);

// Types the text into the widget key by key; characters outside ASCII
// arrive as text-only key events, as an input method sends them.
void teclear(QWidget* destino, const QString& texto);
// Gives the field the focus and types the text, key by key.
void escribir(material::OutlinedTextField* campo, const QString& texto);
// Replaces the field's text as a user would: select all, then type.
void reemplazar(material::OutlinedTextField* campo, const QString& texto);
// Enter in the field.
void pulsarEnter(material::OutlinedTextField* campo);

// The master password of the vaults that prepararBoveda writes in tests.
inline const QString claveDePrueba = QStringLiteral("clave maestra");

// A shown window on a vault of those elements, unlocked with claveDePrueba;
// the vault in the reinforced format when asked.
std::unique_ptr<Inicial> ventanaAbierta(const QByteArray& elementos, bool reforzada = false);
// Its home view, and its entry list when the vault has elements.
PaginaInicialInicializado* paginaDeInicio(Inicial& ventana);
PaginaInicialConElementos* listaDeInicio(Inicial& ventana);

// A right click (press and release) on the row, at its centre.
void clicDerechoEnFila(PaginaInicialConElementos* lista, int fila);
// The open context menu of the window, if any.
material::PopupMenu* menuAbierto(Inicial& ventana);
// The texts of the menu's rows, top to bottom.
QStringList textosDelMenu(material::PopupMenu* menu);
// Clicks the row of the menu whose text is that one.
void elegir(material::PopupMenu* menu, const QString& texto);

// The open question of the window ("¿Descartar los cambios?"), if any.
material::Dialog* dialogoAbierto(Inicial& ventana);

// Runs the event loop until condicion holds, and says whether it did. When
// it does not within ten seconds, the test fails at the caller's line,
// naming the awaited state. (QTRY_VERIFY cannot take its place: outside a
// Qt Test run its failure only returns from the test, which then passes.)
bool esperarQue(const char* estado, const std::function<bool()>& condicion,
                std::source_location donde = std::source_location::current());

// Waits until the unlock view has the answer to the password submitted: the
// home view shows, or the unlock view waits for a password again.
bool esperarDesbloqueo(Inicial& ventana, std::source_location donde = std::source_location::current());

// Waits until nothing in the window moves: sheets, menus and floating
// labels have reached where their animations end.
bool esperarReposo(QWidget& ventana, std::source_location donde = std::source_location::current());
// Waits until the window shows one sheet, slid fully up, and gives it.
material::ModalBottomSheet* esperarHojaAbierta(Inicial& ventana,
                                               std::source_location donde = std::source_location::current());
// Waits until no sheet is left on the window, a closing one slid away too.
bool esperarHojaCerrada(Inicial& ventana, std::source_location donde = std::source_location::current());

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

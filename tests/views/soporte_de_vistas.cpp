/*
 * Writes vaults to disk, opens the real window on them and drives it with simulated keys and
 * clicks, so that tests pass through the same widgets as a user. ventanaAbierta joins the parts in
 * the order they need: files first, then the optional reinforcing, then the window, the password
 * and the wait for the home view. Waiting goes through esperarQue, which runs the event loop and
 * reports a timeout at a source location handed down by the caller. Finders look at the window's
 * present state on each call, because views are replaced as the window moves on.
 */
#include "soporte_de_vistas.h"

#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "state/estado_general.h"
#include "views/inicial.h"
#include "views/material/dialog.h"
#include "views/material/modal_bottom_sheet.h"
#include "views/material/outlined_text_field.h"
#include "views/material/popup_menu.h"
#include "views/modelo_de_elementos.h"
#include "views/pagina_inicial.h"
#include "views/pagina_inicial_con_elementos.h"
#include "views/pagina_inicial_inicializado.h"
#include "views/pagina_inicial_inicializar.h"

#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

namespace arcavo::pruebas {

// Resolved against the working directory at the moment of the call, so the same name gives another
// path once that directory changes.
QString rutaDeDatos(const QString& nombre)
{
    return QDir::current().filePath(QStringLiteral("datos/") + nombre);
}

void prepararBoveda(const QString& clave, const QByteArray& elementos)
{
    // An absolute path, pasted into the JSON below without escaping. It must therefore hold no
    // quotation mark or backslash.
    const QString boveda = rutaDeDatos(QStringLiteral("principal.arcbd"));
    escribirArchivo(rutaDeDatos(QStringLiteral("arcavo.arccf")),
                    R"({"basesDeDatos":[{"ruta":")" + boveda.toUtf8() + R"("}]})");
    // With no elements the list becomes [], which is still valid JSON and gives an empty vault.
    escribirBoveda(boveda, clave, R"({"elementos":[)" + elementos + "]}");
}

void reforzarBoveda(const QString& clave)
{
    EstadoGeneral estado;
    // Holds the first failure of the two steps. Reinforcing needs an unlocked vault, so it is
    // tried only if unlocking reported nothing.
    std::optional<QString> fallo = estado.desbloquear(clave);
    if (!fallo)
        fallo = estado.reforzarCifrado(clave, QString());
    // The streamed text is evaluated only when the expectation fails, which is exactly when the
    // optional has a value to read.
    EXPECT_FALSE(fallo) << fallo->toStdString();
    // Closes the vault before this state goes away, so that the window opened next starts at the
    // password.
    estado.bloquear();
}

QByteArray elementoDeGrupo(const QByteArray& identificador, const QByteArray& titulo)
{
    return R"({"tipo":"grupoDeEntradas","entrada":null,"grupoDeEntradas":{"identificador":")" + identificador
        + R"(","titulo":")" + titulo + R"("}})";
}

// The values go into the JSON as they are, so they must be UTF-8 without quotation marks,
// backslashes or control characters. The group is left empty.
QByteArray elementoCompleto(const QByteArray& identificador, const QByteArray& titulo, const QByteArray& usuario,
                            const QByteArray& clave, const QByteArray& correo, const QByteArray& url,
                            const QByteArray& notas)
{
    return R"({"tipo":"entrada","entrada":{"identificador":")" + identificador + R"(","grupo":"","titulo":")" + titulo
        + R"(","nombreDeUsuario":")" + usuario + R"(","clave":")" + clave + R"(","correoElectronico":")" + correo
        + R"(","url":")" + url + R"(","notas":")" + notas + R"("},"grupoDeEntradas":null})";
}

void mostrarVentana(Inicial& ventana)
{
    ventana.resize(500, 720);
    ventana.move(10, 10);
    ventana.show();
    // Keyboard focus is given to widgets of the active window, and tests read it back through
    // QApplication::focusWidget().
    QApplication::setActiveWindow(&ventana);
    if (!QTest::qWaitForWindowExposed(&ventana))
        qWarning("la ventana no se mostró");
    esperarReposo(ventana);
}

void teclear(QWidget* destino, const QString& texto)
{
    for (QChar c : texto) {
        // A letter such as ñ is U+00F1, above 0x80, so it takes the second branch and travels as
        // the event's text with no key code.
        if (c.unicode() < 0x80)
            QTest::keyClick(destino, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, destino, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void escribir(material::OutlinedTextField* campo, const QString& texto)
{
    campo->editor()->setFocus();
    teclear(campo->editor(), texto);
}

void reemplazar(material::OutlinedTextField* campo, const QString& texto)
{
    campo->editor()->setFocus();
    QTest::keySequence(campo->editor(), QKeySequence::SelectAll);
    // Deletes the selection explicitly, so that an empty replacement text leaves the field empty.
    QTest::keyClick(campo->editor(), Qt::Key_Backspace);
    teclear(campo->editor(), texto);
}

void pulsarEnter(material::OutlinedTextField* campo)
{
    campo->editor()->setFocus();
    QTest::keyClick(campo->editor(), Qt::Key_Return);
}

std::unique_ptr<Inicial> ventanaAbierta(const QByteArray& elementos, bool reforzada)
{
    prepararBoveda(claveDePrueba, elementos);
    if (reforzada)
        reforzarBoveda(claveDePrueba);
    auto ventana = std::make_unique<Inicial>();
    mostrarVentana(*ventana);
    // Null when another view came up. The expectation records that and the function carries on,
    // because it has to return a window and the ASSERT macros cannot be used in a function with a
    // result.
    auto* desbloqueo = qobject_cast<PaginaInicialInicializar*>(ventana->paginaInicial()->vistaActual());
    EXPECT_NE(desbloqueo, nullptr);
    if (desbloqueo) {
        escribir(desbloqueo->controladorClave(), claveDePrueba);
        pulsarEnter(desbloqueo->controladorClave());
    }
    // The outcome is not returned: a timeout is recorded as a failure and the window is handed
    // over anyway. Callers that need the home view check for null.
    esperarQue("the home view shown", [&] { return paginaDeInicio(*ventana) != nullptr; });
    esperarReposo(*ventana);
    return ventana;
}

PaginaInicialInicializado* paginaDeInicio(Inicial& ventana)
{
    return qobject_cast<PaginaInicialInicializado*>(ventana.paginaInicial()->vistaActual());
}

PaginaInicialConElementos* listaDeInicio(Inicial& ventana)
{
    auto* inicio = paginaDeInicio(ventana);
    // Null also when the home view is up but its body is another widget, as with a vault that has
    // no elements left.
    return inicio ? qobject_cast<PaginaInicialConElementos*>(inicio->cuerpo()) : nullptr;
}

void clicDerechoEnFila(PaginaInicialConElementos* lista, int fila)
{
    // The rectangle is in viewport coordinates, which is why the mouse events go to the viewport
    // and not to the list. The row has to be scrolled into view.
    const QPoint centro = lista->lista()->visualRect(lista->modelo()->index(fila)).center();
    QTest::mousePress(lista->lista()->viewport(), Qt::RightButton, {}, centro);
    QTest::mouseRelease(lista->lista()->viewport(), Qt::RightButton, {}, centro);
}

material::PopupMenu* menuAbierto(Inicial& ventana)
{
    return unico<material::PopupMenu>(&ventana);
}

material::Dialog* dialogoAbierto(Inicial& ventana)
{
    return unico<material::Dialog>(&ventana);
}

QStringList textosDelMenu(material::PopupMenu* menu)
{
    QStringList textos;
    // The first null row marks the end of the menu, so no count is needed.
    for (int i = 0; menu->row(i); ++i) {
        QString texto;
        // A row may hold several labels. Their texts are joined, and trimming removes blanks left
        // at the ends.
        for (QLabel* etiqueta : menu->row(i)->findChildren<QLabel*>())
            texto += etiqueta->text();
        textos.append(texto.trimmed());
    }
    return textos;
}

void elegir(material::PopupMenu* menu, const QString& texto)
{
    const int fila = int(textosDelMenu(menu).indexOf(texto));
    // The text must match a whole row exactly. A missing one gives -1 and stops here, before it is
    // used as a row number.
    ASSERT_GE(fila, 0) << texto.toStdString();
    QWidget* destino = menu->row(fila);
    QTest::mouseMove(destino);
    QTest::mouseClick(destino, Qt::LeftButton);
}

bool esperarQue(const char* estado, const std::function<bool()>& condicion, std::source_location donde)
{
    constexpr int limite = 10'000; // ms; far beyond any animation, even on a busy machine
    if (QTest::qWaitFor(condicion, limite))
        return true;
    // The default argument is evaluated where the call is written, so the failure points at the
    // test's line and not at this one.
    ADD_FAILURE_AT(donde.file_name(), int(donde.line())) << "waited " << limite / 1000 << " s for " << estado;
    return false;
}

bool esperarDesbloqueo(Inicial& ventana, std::source_location donde)
{
    return esperarQue(
        "the answer to the password",
        [&] {
            // Looked up again at each check, since a successful unlock replaces the view. A
            // pointer kept from before could be dangling by then.
            auto* desbloqueo = qobject_cast<PaginaInicialInicializar*>(ventana.paginaInicial()->vistaActual());
            return !desbloqueo || !desbloqueo->descifrando();
        },
        donde);
}

bool esperarReposo(QWidget& ventana, std::source_location donde)
{
    return esperarQue(
        "the window at rest",
        [&] {
            // The search is recursive, so animations owned by nested widgets count too. Paused and
            // stopped ones are at rest.
            for (const QAbstractAnimation* animacion : ventana.findChildren<QAbstractAnimation*>())
                if (animacion->state() == QAbstractAnimation::Running)
                    return false;
            return true;
        },
        donde);
}

material::ModalBottomSheet* esperarHojaAbierta(Inicial& ventana, std::source_location donde)
{
    material::ModalBottomSheet* hoja = nullptr;
    const bool arriba = esperarQue(
        "one sheet slid fully up",
        [&] {
            hoja = unico<material::ModalBottomSheet>(&ventana);
            // Fully up, the sheet's lower edge is the window content's.
            return hoja && !hoja->isClosing() && hoja->sheet()->geometry().bottom() == hoja->rect().bottom();
        },
        donde);
    // After a timeout hoja may still point to a sheet on its way up or down, so the caller gets
    // null instead.
    return arriba ? hoja : nullptr;
}

bool esperarHojaCerrada(Inicial& ventana, std::source_location donde)
{
    return esperarQue(
        "no sheet left",
        [&] {
            // Visibility is tested, not existence: a closed sheet may be hidden and still await
            // deletion.
            for (const QWidget* hoja : ventana.findChildren<material::ModalBottomSheet*>())
                if (hoja->isVisible())
                    return false;
            return true;
        },
        donde);
}

} // namespace arcavo::pruebas

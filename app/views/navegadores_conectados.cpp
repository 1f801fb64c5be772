/*
 * Shows the paired browsers in a popup menu at an anchor widget and, after a pick, asks in a
 * dialog whether to end that pairing. mostrarNavegadoresConectados works on its own copy of the
 * pairs and gives it to the menu's callback, which hands the picked pair to
 * preguntarSiDesconectar; the dialog's callback then calls the bridge and reports the outcome
 * through avisar. Both callbacks hold the anchor in a QPointer, while the bridge is captured by
 * reference and has to outlive the menu and the dialog.
 */
#include "views/navegadores_conectados.h"

#include "views/estilos.h"
#include "views/material/dialog.h"
#include "views/material/popup_menu.h"
#include "views/material/snackbar.h"
#include "views/material/theme.h"
#include "views/opcion_de_menu_contextual.h"
#include "views/puente_del_navegador.h"

#include <QLocale>
#include <QPointer>

namespace arcavo {

namespace {

// Without a snackbar host for the anchor the text is dropped silently.
void avisar(QWidget* ancla, const QString& texto, bool error)
{
    if (auto* anfitrion = material::SnackbarHost::of(ancla))
        anfitrion->showSnackbar(texto, error ? estilos::rojoAcento : estilos::azulGris);
}

QString ultimoUso(const navegador::Emparejamiento& par)
{
    if (!par.ultimoUso.isValid())
        return QStringLiteral("sin usar");
    return QStringLiteral("último uso: ")
        + QLocale(QLocale::Spanish, QLocale::Spain).toString(par.ultimoUso.toLocalTime(), QLocale::ShortFormat);
}

void preguntarSiDesconectar(PuenteDelNavegador& puente, QWidget* ancla, const navegador::Emparejamiento& par)
{
    // Turns null if the anchor is destroyed while the dialog is up; the answer is then ignored and
    // nothing is disconnected.
    QPointer<QWidget> sigue(ancla);
    // Copied, because par belongs to the menu callback's list, which may be gone by the time the
    // dialog is answered.
    const QString perfil = par.perfil;
    material::Dialog::ask(
        ancla->window(), QStringLiteral("¿Desconectar %1?").arg(par.navegador),
        QStringLiteral("Conectado el %1, %2.\n\nEl navegador no podrá rellenar inicios de sesión hasta que se "
                       "conecte de nuevo.")
            .arg(QLocale(QLocale::Spanish, QLocale::Spain)
                     .toString(par.creado.toLocalTime().date(), QLocale::ShortFormat),
                 ultimoUso(par)),
        QStringLiteral("Desconectar"), QStringLiteral("Cancelar"), [&puente, sigue, perfil](bool si) {
            if (!si || !sigue)
                return;
            // A value here is the error text to show; an empty result means the pairing was
            // removed.
            if (const auto error = puente.desconectar(perfil))
                avisar(sigue, *error, true);
            else
                avisar(sigue, QStringLiteral("Navegador desconectado"), false);
        });
}

} // namespace

void mostrarNavegadoresConectados(PuenteDelNavegador& puente, QWidget* ancla)
{
    // Names and dates only: the pairs' keys stay where they are kept.
    auto pares = puente.emparejados();
    for (auto& par : pares)
        par.clave = QByteArray();
    if (pares.empty()) {
        avisar(ancla, QStringLiteral("Ningún navegador conectado"), false);
        return;
    }
    QWidget* capa = ancla->window();
    const QRect caja(ancla->mapTo(capa, QPoint(0, 0)), ancla->size());
    // Distances from the window's four edges, not a right and bottom coordinate. QRect::right() is
    // left + width - 1, hence the extra 1: an anchor 40 wide at x = 350 in a window 400 wide has
    // right() = 389 and lies 10 from the right edge.
    const material::RelativeRect lugar{qreal(caja.left()), qreal(caja.top()), qreal(capa->width() - caja.right() - 1),
                                       qreal(capa->height() - caja.bottom() - 1)};
    QList<material::PopupMenuItem> filas;
    for (std::size_t i = 0; i < pares.size(); ++i) {
        // The row's text is what a screen reader says of it.
        const QString texto = pares[i].navegador + QStringLiteral(", ") + ultimoUso(pares[i]);
        // The item's value is its position in pares, which the callback below uses to find the
        // pair again in its captured copy.
        filas.append({int(i), 48,
                      filaDeMenu(material::Icon::Link, material::colors().onSurfaceVariant, texto,
                                 material::colors().onSurface)});
    }
    QPointer<QWidget> sigue(ancla);
    material::PopupMenu::open(capa, lugar, filas, std::chrono::milliseconds(100),
                              [&puente, sigue, pares](std::optional<int> elegido) {
                                  if (sigue && elegido && std::size_t(*elegido) < pares.size())
                                      preguntarSiDesconectar(puente, sigue, pares[std::size_t(*elegido)]);
                              })
        ->setAccessibleName(QStringLiteral("Navegadores conectados"));
}

} // namespace arcavo

/*
 * Copies an entry's fields, opens its site and maps key presses to those actions. A stored address
 * passes through direccionParaAbrir before abrirSitio hands it to the desktop or anfitrionDe takes
 * its host. A key takes two steps: accionDeTecla turns the event into an action or nothing, and
 * ejecutar carries it out through copiarCampo and abrirSitio.
 */
#include "views/acciones_de_entrada.h"

#include "storage/entrada.h"
#include "views/estilos.h"
#include "views/material/snackbar.h"
#include "views/portapapeles_secreto.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QWidget>

namespace arcavo {

namespace {

void avisar(QWidget* desde, const QString& texto, const QColor& fondo)
{
    // A null or hidden widget, or one without a host, drops the notice silently, so callers need
    // not check first.
    if (desde && desde->isVisible())
        if (auto* anfitrion = material::SnackbarHost::of(desde))
            anfitrion->showSnackbar(texto, fondo);
}

} // namespace

std::optional<QUrl> direccionParaAbrir(const QString& url)
{
    const QString direccion = url.trimmed();
    if (direccion.isEmpty())
        return std::nullopt;
    // A scheme other than http or https (file:, javascript:, a custom
    // handler) is never handed to the desktop: the address may have come in
    // with an imported or merged vault.
    const bool conEsquema = direccion.contains(QStringLiteral("://"));
    const QUrl uri(conEsquema ? direccion : QStringLiteral("https://") + direccion, QUrl::StrictMode);
    const QString esquema = uri.scheme().toLower();
    if (!uri.isValid() || uri.host().isEmpty()
        || (esquema != QLatin1String("http") && esquema != QLatin1String("https")))
        return std::nullopt;
    return uri;
}

QString anfitrionDe(const QString& url)
{
    const std::optional<QUrl> uri = direccionParaAbrir(url);
    return uri ? uri->host() : QString();
}

void copiarCampo(const Entrada& entrada, OpcionDeMenuContextualValor valor, QWidget* desde)
{
    PortapapelesSecreto::instancia().copiar(textoParaCopiar(entrada, valor));
    // Only a view still on screen tells that it copied.
    avisar(desde, QStringLiteral("¡Copiado al portapapeles!"), estilos::azulGris);
}

bool abrirSitio(const Entrada& entrada, QWidget* desde)
{
    const std::optional<QUrl> uri = direccionParaAbrir(entrada.url);
    if (!uri) {
        avisar(desde, QStringLiteral("Esta entrada no tiene una dirección web que se pueda abrir"),
               estilos::rojoAcento);
        return false;
    }
    if (!QDesktopServices::openUrl(*uri)) {
        avisar(desde, QStringLiteral("No se pudo abrir el sitio"), estilos::rojoAcento);
        return false;
    }
    return true;
}

std::optional<AccionDeTecla> accionDeTecla(const QKeyEvent& evento)
{
    // The comparisons below are exact, so Ctrl+Alt+C matches nothing; the keypad flag is masked
    // out so that it cannot spoil a match.
    const Qt::KeyboardModifiers modificadores = evento.modifiers() & ~Qt::KeypadModifier;
    if (modificadores == Qt::ControlModifier)
        switch (evento.key()) {
        case Qt::Key_C: return AccionDeTecla::copiarClave;
        case Qt::Key_B: return AccionDeTecla::copiarUsuario;
        case Qt::Key_U: return AccionDeTecla::abrirSitio;
        default: break;
        }
    if (modificadores == (Qt::ControlModifier | Qt::ShiftModifier) && evento.key() == Qt::Key_U)
        return AccionDeTecla::copiarURL;
    return std::nullopt;
}

void ejecutar(const Entrada& entrada, AccionDeTecla accion, QWidget* desde)
{
    // texto is only tested for being empty; what gets copied is chosen by valor. An empty field
    // leaves the clipboard alone and shows no notice.
    const auto copiarSiHay = [&](const QString& texto, OpcionDeMenuContextualValor valor) {
        if (!texto.isEmpty())
            copiarCampo(entrada, valor, desde);
    };
    switch (accion) {
    case AccionDeTecla::copiarClave: copiarSiHay(entrada.clave, OpcionDeMenuContextualValor::copiarClave); break;
    case AccionDeTecla::copiarUsuario:
        copiarSiHay(entrada.nombreDeUsuario, OpcionDeMenuContextualValor::copiarUsuario);
        break;
    case AccionDeTecla::copiarURL: copiarSiHay(entrada.url, OpcionDeMenuContextualValor::copiarURL); break;
    case AccionDeTecla::abrirSitio: abrirSitio(entrada, desde); break;
    }
}

} // namespace arcavo

// What the entry list's menu, its keys and the entry details do with one
// entry's fields: copy one through the secret clipboard, and open the site
// in the default browser. One path for all of them, so a key does exactly
// what the menu option does.
#pragma once

#include "storage/opciones_de_menu_contextual.h"

#include <QString>
#include <QUrl>

#include <optional>

class QKeyEvent;
class QWidget;

namespace arcavo {

class Entrada;

// The address that "Abrir sitio" hands to the browser: the stored address
// trimmed, with "https://" in front when it names no scheme. Only http and
// https addresses with a host are opened; anything else (another scheme,
// text that is no address) gives nothing.
std::optional<QUrl> direccionParaAbrir(const QString& url);

// The site's host as a row shows it ("mail.example"), or the empty text.
QString anfitrionDe(const QString& url);

// Puts the entry's field on the clipboard through the secret clipboard and,
// when desde is on screen, says "¡Copiado al portapapeles!" in its nearest
// notice host.
void copiarCampo(const Entrada& entrada, OpcionDeMenuContextualValor valor, QWidget* desde);

// Opens the entry's site in the default browser; false, with a notice in
// desde's notice host, when the entry has no address that can be opened or
// the desktop could not open it.
bool abrirSitio(const Entrada& entrada, QWidget* desde);

// The keys of the list and the details, as people know them from other
// password managers: Ctrl+C copies the password, Ctrl+B the user name,
// Ctrl+U opens the site, Ctrl+Shift+U copies the web address.
enum class AccionDeTecla { copiarClave, copiarUsuario, abrirSitio, copiarURL };
std::optional<AccionDeTecla> accionDeTecla(const QKeyEvent& evento);
// Carries it out as the menu option does; a copy of an empty field copies
// nothing.
void ejecutar(const Entrada& entrada, AccionDeTecla accion, QWidget* desde);

} // namespace arcavo

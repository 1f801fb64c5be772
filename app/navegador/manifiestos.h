// The browsers' manifests for our native-messaging host, written for the
// current user: each names the host's program and only Arcavo's extension.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace arcavo::navegador {

// The host's name as the extension asks for it (runtime.connectNative).
inline constexpr char nombreDelHost[] = "es.arcavo.navegador";
// The extension's identifiers: in Chromium the one its manifest's "key"
// gives, in Firefox the one of browser_specific_settings.
inline constexpr char idDeExtensionChromium[] = "jcmmmbklcoalokpjhjpomonoomflmgmj";
inline constexpr char idDeExtensionFirefox[] = "navegador@arcavo.es";

enum class Navegador { chromium, chrome, firefox };

QString nombreDeNavegador(Navegador navegador);

// The manifest's JSON for that browser, naming the host program at that
// absolute path.
QByteArray manifiestoDelHost(Navegador navegador, const QString& rutaDelHost);

// Where the browser looks for it for the current user, below that home
// folder (Linux). On Windows the manifest is kept below the user's local
// application data, and a key of the user's registry names it.
QString rutaDelManifiesto(Navegador navegador, const QString& carpetaPersonal);

// Writes (registrar) or removes (quitar) the manifests of those browsers;
// gives the paths written or removed. Throws Error when one cannot be written.
QStringList registrar(const std::vector<Navegador>& navegadores, const QString& rutaDelHost,
                      const QString& carpetaPersonal);
QStringList quitar(const std::vector<Navegador>& navegadores, const QString& carpetaPersonal);

} // namespace arcavo::navegador

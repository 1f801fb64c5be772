/*
 * Installs and removes the files that let a browser start the native-messaging host. registrar and
 * quitar both get each path from rutaDelManifiesto, so what one writes the other finds, provided
 * the home folder is the same. On Windows a registry key pointing to the file is set or removed as
 * well. Both stop at the first failure by throwing, and the browsers already handled stay as they
 * were left.
 */
#include "navegador/manifiestos.h"

#include "storage/errores.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSettings>

namespace arcavo::navegador {

namespace {

#ifdef Q_OS_WIN
// Each browser looks below its own vendor's key, in the current user's hive, so no administrator
// rights are needed.
QString claveDelRegistro(Navegador navegador)
{
    const char* raiz = navegador == Navegador::firefox ? "Mozilla"
        : navegador == Navegador::chrome               ? "Google\\Chrome"
                                                       : "Chromium";
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\%1\\NativeMessagingHosts\\%2")
        .arg(QLatin1String(raiz), QLatin1String(nombreDelHost));
}
#endif

} // namespace

QString nombreDeNavegador(Navegador navegador)
{
    switch (navegador) {
    case Navegador::chromium: return QStringLiteral("Chromium");
    case Navegador::chrome: return QStringLiteral("Google Chrome");
    case Navegador::firefox: break;
    }
    // Outside the switch so that every path returns a value; Firefox arrives here through its
    // break.
    return QStringLiteral("Firefox");
}

QByteArray manifiestoDelHost(Navegador navegador, const QString& rutaDelHost)
{
    QJsonObject manifiesto{
        {QStringLiteral("name"), QLatin1String(nombreDelHost)},
        {QStringLiteral("description"), QStringLiteral("Arcavo")},
        {QStringLiteral("path"), rutaDelHost},
        {QStringLiteral("type"), QStringLiteral("stdio")},
    };
    // The two families name the permitted extension differently: Firefox takes the bare
    // identifier, Chromium a full origin, whose final slash is required.
    if (navegador == Navegador::firefox)
        manifiesto.insert(QStringLiteral("allowed_extensions"), QJsonArray{QLatin1String(idDeExtensionFirefox)});
    else
        manifiesto.insert(
            QStringLiteral("allowed_origins"),
            QJsonArray{QStringLiteral("chrome-extension://%1/").arg(QLatin1String(idDeExtensionChromium))});
    return QJsonDocument(manifiesto).toJson(QJsonDocument::Indented);
}

QString rutaDelManifiesto(Navegador navegador, const QString& carpetaPersonal)
{
    const QString archivo = QLatin1String(nombreDelHost) + QStringLiteral(".json");
#ifdef Q_OS_WIN
    // All the manifests share one folder here, so the browser's name keeps them apart: "Google
    // Chrome" gives "googlechrome-es.arcavo.navegador.json".
    return carpetaPersonal + QStringLiteral("/AppData/Local/Arcavo/navegador/")
        + nombreDeNavegador(navegador).remove(QLatin1Char(' ')).toLower() + QLatin1Char('-') + archivo;
#else
    switch (navegador) {
    case Navegador::chromium:
        return carpetaPersonal + QStringLiteral("/.config/chromium/NativeMessagingHosts/") + archivo;
    case Navegador::chrome:
        return carpetaPersonal + QStringLiteral("/.config/google-chrome/NativeMessagingHosts/") + archivo;
    case Navegador::firefox: break;
    }
    return carpetaPersonal + QStringLiteral("/.mozilla/native-messaging-hosts/") + archivo;
#endif
}

QStringList registrar(const std::vector<Navegador>& navegadores, const QString& rutaDelHost,
                      const QString& carpetaPersonal)
{
    QStringList escritos;
    for (Navegador navegador : navegadores) {
        const QString ruta = rutaDelManifiesto(navegador, carpetaPersonal);
        // QSaveFile does not create folders. A failure here is not checked, but shows up when the
        // file cannot be opened.
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        QSaveFile archivo(ruta);
        // The data goes to a temporary file that takes the final name only at commit, so a failed
        // write leaves an earlier manifest whole.
        if (!archivo.open(QIODevice::WriteOnly) || archivo.write(manifiestoDelHost(navegador, rutaDelHost)) < 0
            || !archivo.commit())
            throw Error(QStringLiteral("No se pudo escribir el archivo: ") + ruta + QStringLiteral(": ")
                        + archivo.errorString());
#ifdef Q_OS_WIN
        // Set after the commit, so the registry is not pointed at a manifest that failed to be
        // written. QSettings uses "Default" for the key's unnamed value, where the browser looks
        // for the path.
        QSettings(claveDelRegistro(navegador), QSettings::NativeFormat)
            .setValue(QStringLiteral("Default"), QDir::toNativeSeparators(ruta));
#endif
        escritos << ruta;
    }
    return escritos;
}

QStringList quitar(const std::vector<Navegador>& navegadores, const QString& carpetaPersonal)
{
    QStringList quitados;
    for (Navegador navegador : navegadores) {
        const QString ruta = rutaDelManifiesto(navegador, carpetaPersonal);
#ifdef Q_OS_WIN
        // An empty name removes everything under the key. This comes before the file check, so a
        // key left behind without its manifest goes too.
        QSettings(claveDelRegistro(navegador), QSettings::NativeFormat).remove(QString());
#endif
        // A manifest that is already gone is no error; it is just not listed in the result.
        if (QFile::exists(ruta)) {
            if (!QFile::remove(ruta))
                throw Error(QStringLiteral("No se pudo borrar el archivo: ") + ruta);
            quitados << ruta;
        }
    }
    return quitados;
}

} // namespace arcavo::navegador

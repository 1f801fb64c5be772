// arcavo-cli navegador registrar|quitar: the browsers' host manifests in a
// home folder of the test's own, naming our host and only our extension.
#include "directorio_temporal.h"
#include "ejecucion_de_cli.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace arcavo::pruebas;

namespace {

// Runs the command line against a temporary directory that also serves as HOME, and judges it by
// exit code, printed paths and the JSON files it leaves. The steps form one sequence: register,
// remove one browser, remove the rest, then try an unknown action, so each removal relies on the
// files left before it. leer turns a missing or unparsable file into an empty object, so a lost
// manifest shows up as a failed field comparison.
QJsonObject leer(const QString& ruta)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(archivo.readAll()).object() : QJsonObject();
}

} // namespace

TEST(NavegadorCli, RegistersAndRemovesTheHostManifestsOfEachBrowser)
{
    DirectorioTemporal dir;
    const QByteArray casaAnterior = qgetenv("HOME");
    // The expected manifest paths all lie below HOME, so it has to point at the temporary
    // directory before the first command runs.
    qputenv("HOME", dir.ruta().toUtf8());
    const QString chromium = dir.ruta()
        + QStringLiteral("/.config/chromium/NativeMessagingHosts/es.arcavo.navegador.json");
    const QString chrome = dir.ruta()
        + QStringLiteral("/.config/google-chrome/NativeMessagingHosts/es.arcavo.navegador.json");
    const QString firefox = dir.ruta() + QStringLiteral("/.mozilla/native-messaging-hosts/es.arcavo.navegador.json");

    SalidaDeCli salida = ejecutarCli(dir.ruta(), {QStringLiteral("navegador"), QStringLiteral("registrar")});
    ASSERT_EQ(salida.codigo, 0) << salida.error.toStdString();
    // One path per line, in this order; SkipEmptyParts drops the empty piece after a final
    // newline.
    EXPECT_EQ(QString::fromUtf8(salida.salida).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{chromium, chrome, firefox}));

    const QJsonObject deChromium = leer(chromium);
    EXPECT_EQ(deChromium.value(u"name").toString(), QStringLiteral("es.arcavo.navegador"));
    EXPECT_EQ(deChromium.value(u"type").toString(), QStringLiteral("stdio"));
    EXPECT_EQ(deChromium.value(u"allowed_origins").toArray(),
              QJsonArray{QStringLiteral("chrome-extension://jcmmmbklcoalokpjhjpomonoomflmgmj/")});
    // Chromium-based browsers on Linux need an absolute host path, so a relative one would fail
    // here even if the file existed.
    const QFileInfo host(deChromium.value(u"path").toString());
    EXPECT_TRUE(host.isAbsolute() && host.isExecutable() && host.fileName() == QStringLiteral("arcavo-navegador"));
    EXPECT_EQ(leer(firefox).value(u"allowed_extensions").toArray(), QJsonArray{QStringLiteral("navegador@arcavo.es")});
    EXPECT_FALSE(leer(firefox).contains(u"allowed_origins"));

    salida = ejecutarCli(dir.ruta(),
                         {QStringLiteral("navegador"), QStringLiteral("quitar"), QStringLiteral("--firefox")});
    ASSERT_EQ(salida.codigo, 0);
    EXPECT_FALSE(QFile::exists(firefox));
    // Removing with one browser's option must leave the other two manifests in place.
    EXPECT_TRUE(QFile::exists(chromium) && QFile::exists(chrome));
    salida = ejecutarCli(dir.ruta(),
                         {QStringLiteral("navegador"), QStringLiteral("quitar"), QStringLiteral("--todos")});
    ASSERT_EQ(salida.codigo, 0);
    // False only when both files are gone.
    EXPECT_FALSE(QFile::exists(chromium) || QFile::exists(chrome));

    EXPECT_EQ(ejecutarCli(dir.ruta(), {QStringLiteral("navegador"), QStringLiteral("borrar")}).codigo, 2);
    qputenv("HOME", casaAnterior);
}

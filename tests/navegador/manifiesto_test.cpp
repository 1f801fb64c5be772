// The extension's fixed identifiers: the host manifests name the extension
// that the source tree's manifest.json makes.
#include "navegador/manifiestos.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace arcavo::navegador {
namespace {

TEST(ManifiestoDeLaExtension, GivesTheIdentifiersTheHostManifestsAllow)
{
    QFile archivo(QStringLiteral(ARCAVO_EXTENSION "/manifest.json"));
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QJsonObject manifiesto = QJsonDocument::fromJson(archivo.readAll()).object();
    // Chromium's identifier of an unpacked extension with a "key": the first
    // 16 bytes of the SHA-256 of the public key, each hexadecimal digit
    // written as a letter from 'a' to 'p'.
    const QByteArray clave = QByteArray::fromBase64(manifiesto.value(u"key").toString().toLatin1());
    ASSERT_FALSE(clave.isEmpty());
    QByteArray id = QCryptographicHash::hash(clave, QCryptographicHash::Sha256).left(16).toHex();
    for (char& c : id)
        c = char('a' + (c <= '9' ? c - '0' : c - 'a' + 10));
    EXPECT_EQ(id, QByteArray(idDeExtensionChromium));
    EXPECT_EQ(
        manifiesto.value(u"browser_specific_settings").toObject().value(u"gecko").toObject().value(u"id").toString(),
        QLatin1String(idDeExtensionFirefox));
    EXPECT_TRUE(manifiestoDelHost(Navegador::chromium, QStringLiteral("/x"))
                    .contains("chrome-extension://" + QByteArray(idDeExtensionChromium) + "/"));
}

} // namespace
} // namespace arcavo::navegador

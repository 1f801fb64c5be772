/*
 * Reads an unencrypted Bitwarden export into flat entries. leerBitwardenJson parses the bytes,
 * refuses what is not a usable export, builds a map from folder identifier to name, and passes
 * each item with that map to leerItem. Errors leave as ErrorDeImportacion, so the caller gets
 * either all the items or none. Within an item, optional members that are missing or of another
 * kind read as empty.
 */
#include "transfer/lector_bitwarden_json.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace arcavo {

namespace {

// Bitwarden writes null for a missing text; anything that is not a string
// counts as empty.
QString texto(const QJsonValue& valor)
{
    return valor.isString() ? valor.toString() : QString();
}

[[noreturn]] void danado(const QString& detalle)
{
    throw ErrorDeImportacion(QStringLiteral("El archivo JSON de Bitwarden está dañado: %1.").arg(detalle));
}

// Values of an item's "type" that have fields of their own to read; other kinds keep only what all
// items share.
constexpr int tipoLogin = 1;
constexpr int tipoIdentidad = 4;

EntradaTransferida leerItem(const QJsonObject& item, const QHash<QString, QString>& carpetas)
{
    EntradaTransferida entrada;
    entrada.titulo = texto(item.value(u"name"));
    entrada.notas = texto(item.value(u"notes"));
    // A null or unknown folderId gives an empty group. This relies on the empty key having been
    // removed from carpetas, or items without a folder would take the name of a folder whose id is
    // null.
    entrada.grupo = carpetas.value(texto(item.value(u"folderId")));
    // A missing or non-numeric type becomes 0, which matches neither kind.
    const int tipo = item.value(u"type").toInt();
    if (tipo == tipoLogin) {
        const QJsonObject login = item.value(u"login").toObject();
        entrada.nombreDeUsuario = texto(login.value(u"username"));
        entrada.clave = texto(login.value(u"password"));
        // Further addresses are dropped, since an entry has room for one. A missing "uris" gives
        // an empty array and leaves the url empty.
        const QJsonArray direcciones = login.value(u"uris").toArray();
        if (!direcciones.isEmpty())
            entrada.url = texto(direcciones.first().toObject().value(u"uri"));
    } else if (tipo == tipoIdentidad) {
        const QJsonObject identidad = item.value(u"identity").toObject();
        entrada.nombreDeUsuario = texto(identidad.value(u"username"));
        entrada.correoElectronico = texto(identidad.value(u"email"));
    }
    // An identity's own e-mail takes precedence over custom fields. Otherwise the first field with
    // an e-mail name is used, and the search ends there even if its value is empty.
    if (entrada.correoElectronico.isEmpty()) {
        for (const QJsonValue campo : item.value(u"fields").toArray()) {
            const QJsonObject objeto = campo.toObject();
            if (esNombreDeCorreo(texto(objeto.value(u"name")))) {
                entrada.correoElectronico = texto(objeto.value(u"value"));
                break;
            }
        }
    }
    return entrada;
}

} // namespace

std::vector<EntradaTransferida> leerBitwardenJson(const QByteArray& bytes)
{
    // A document tree here rather than the vault's on-demand reader: an
    // export is read once, its members come in any order and nest
    // (login.uris[], fields[]), and the tree answers those look-ups directly.
    QJsonParseError error;
    const QJsonDocument documento = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        danado(QStringLiteral("JSON no válido en el byte %1").arg(error.offset));
    if (!documento.isObject())
        throw ErrorDeImportacion(QStringLiteral("El archivo JSON no es una exportación de Bitwarden."));
    const QJsonObject raiz = documento.object();
    // Tested before "items", so that an encrypted export gets the advice to export again and not a
    // complaint about its structure. An absent flag counts as false.
    if (raiz.value(u"encrypted").toBool() || raiz.value(u"passwordProtected").toBool())
        throw ErrorDeImportacion(QStringLiteral(
            "La exportación de Bitwarden está cifrada. Expórtela de nuevo en formato «.json» sin cifrar."));
    // Without "items" this is some other JSON; with "items" of the wrong kind it is taken for a
    // damaged export, hence the two messages.
    if (!raiz.contains(u"items"))
        throw ErrorDeImportacion(QStringLiteral("El archivo JSON no es una exportación de Bitwarden."));
    if (!raiz.value(u"items").isArray())
        danado(QStringLiteral("«items» no es una lista"));

    QHash<QString, QString> carpetas;
    // An export without "folders" gives an empty array here, and all its items end up without a
    // group.
    for (const QJsonValue carpeta : raiz.value(u"folders").toArray()) {
        const QJsonObject objeto = carpeta.toObject();
        carpetas.insert(texto(objeto.value(u"id")), texto(objeto.value(u"name")));
    }
    carpetas.remove(QString()); // an item without a folder has none

    std::vector<EntradaTransferida> entradas;
    const QJsonArray items = raiz.value(u"items").toArray();
    entradas.reserve(std::size_t(items.size()));
    for (const QJsonValue item : items) {
        // One bad item refuses the whole file, so that no entry is lost without the user knowing.
        if (!item.isObject())
            danado(QStringLiteral("un elemento de «items» no es un objeto"));
        entradas.push_back(leerItem(item.toObject(), carpetas));
    }
    return entradas;
}

} // namespace arcavo

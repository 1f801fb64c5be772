/*
 * Turns a password into two keys, one that authenticates the header and one that encrypts the
 * text, and uses them to seal and open a vault's bytes. Derivation is separate from sealing, so
 * one set of keys can serve many saves without running Argon2 again. To read, the magic is checked
 * first, then leerCabecera gives the salt and parameters that derivar needs, and abrir checks and
 * decrypts. To write, a SelladoPorPartes is built, fed through cifrar and closed with terminar;
 * sellar does all three for a text already in memory.
 */
#include "storage/formato_reforzado.h"

#include "storage/errores.h"
#include "storage/texto.h"

#include <QtEndian>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace arcavo::reforzado {

namespace {

// The literal is split because a hex escape takes every hex digit that follows: joined, the A of
// ARCBD would be read as part of \x89. The array also holds a final zero, so its length is given
// apart.
constexpr char magia[] = "\x89"
                         "ARCBD\r\n";
constexpr qsizetype longitudDeMagia = 8;
constexpr quint16 version = 2;
constexpr quint8 derivacionArgon2id = 1;
// Each position is the end of the field before it: the salt's 23 + 32 = 55, the identifier's 55 +
// 16 = 71, the nonce's 71 + 12 = 83. Moving one makes existing files unreadable.
constexpr qsizetype posicionDeSal = 23;
constexpr qsizetype posicionDeIdentificador = 55;
constexpr qsizetype posicionDeNonce = 71;
constexpr qsizetype posicionDeComprobacion = 83;
constexpr qsizetype longitudDeNonce = 12;

using Contexto = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* sinSigno(QByteArrayView bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

// Throws a plain Error and not ErrorDeClave, so damage is not reported as a wrong password.
[[noreturn]] void danado(const QString& motivo)
{
    throw Error(QStringLiteral("Bóveda reforzada dañada: ") + motivo);
}

QByteArray aleatorios(int cuantos)
{
    QByteArray bytes(cuantos, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), cuantos) != 1)
        throw Error(QStringLiteral("No hay bytes aleatorios"));
    return bytes;
}

// Reads just the first 83 bytes of what it is given, so the constructor can pass a header whose
// last 32 bytes are still unset, and abrir the whole file.
QByteArray comprobacion(const Claves& claves, QByteArrayView cabecera)
{
    QByteArray mac(32, Qt::Uninitialized);
    size_t longitud = 0;
    if (!EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, claves.cabecera.datos(), claves.cabecera.tamano(),
                   sinSigno(cabecera.first(posicionDeComprobacion)), size_t(posicionDeComprobacion),
                   reinterpret_cast<unsigned char*>(mac.data()), size_t(mac.size()), &longitud)
        || longitud != size_t(mac.size()))
        throw Error(QStringLiteral("No se pudo calcular la comprobación de la cabecera"));
    return mac;
}

// Feeds the bytes through the cipher in slices that fit EVP's int lengths.
void cifrarPorPartes(EVP_CIPHER_CTX* contexto, bool cifrando, const unsigned char* entrada, unsigned char* salida,
                     qsizetype longitud)
{
    while (longitud > 0) {
        // The context carries its state from one call to the next, so the slicing does not change
        // the result. A text of 2.5 GiB goes as 1, 1 and 0.5 GiB.
        const int parte = int(std::min<qsizetype>(longitud, 1 << 30));
        int escritos = 0;
        const int ok = cifrando ? EVP_EncryptUpdate(contexto, salida, &escritos, entrada, parte)
                                : EVP_DecryptUpdate(contexto, salida, &escritos, entrada, parte);
        // GCM works as a stream and gives as many bytes as it takes; another count is a failure.
        if (ok != 1 || escritos != parte)
            throw Error(QStringLiteral("Fallo del cifrado"));
        entrada += parte;
        salida += parte;
        longitud -= parte;
    }
}

// The trimming and the two labels are part of the format: changing either gives other keys, and
// existing vaults would no longer open.
Claves clavesDe(const QString& clave, const ParametrosArgon2& parametros, const QByteArray& sal,
                const QByteArray& identificador)
{
    Claves claves{parametros, sal, identificador};
    // The password's UTF-8 is written straight into secret memory: no other
    // copy of it is made.
    const QStringView recortada = sinEspaciosAlrededor(clave);
    // A UTF-16 unit needs at most 3 bytes in UTF-8 (a surrogate pair takes 4 for its two units).
    // The extra byte keeps the size above zero for an empty password.
    Secreto utf8(std::size_t(recortada.size()) * 3 + 1);
    char* inicio = reinterpret_cast<char*>(utf8.datos());
    const char* fin = escribirUtf8(inicio, recortada);
    Secreto maestra(32);
    argon2id(QByteArrayView(inicio, fin - inicio), sal, parametros, maestra);
    claves.cabecera = hkdfSha256(maestra, "arcavo 2 cabecera", 32);
    claves.contenido = hkdfSha256(maestra, "arcavo 2 contenido", 32);
    return claves;
}

} // namespace

bool esReforzado(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView(magia, longitudDeMagia));
}

// Does not look at the magic itself; the caller has done so with esReforzado.
Cabecera leerCabecera(QByteArrayView bytes)
{
    if (bytes.size() < longitudDeMagia + 2)
        danado(QStringLiteral("sin versión"));
    // Checked before the full length and the other fields, since a later version may lay them out
    // differently and should still get its own message.
    if (qFromLittleEndian<quint16>(bytes.data() + 8) != version)
        throw ErrorParaMostrar(QStringLiteral("Esta bóveda es de una versión más nueva de Arcavo."));
    // The shortest valid file is 115 + 16 = 131 bytes, an empty text. Past this check every fixed
    // header offset can be read.
    if (bytes.size() < longitudDeCabecera + longitudDeEtiqueta)
        danado(QStringLiteral("%1 bytes").arg(bytes.size()));
    if (quint8(bytes[10]) != derivacionArgon2id)
        danado(QStringLiteral("derivación %1").arg(quint8(bytes[10])));
    Cabecera cabecera;
    cabecera.parametros.memoriaKiB = qFromLittleEndian<quint32>(bytes.data() + 11);
    cabecera.parametros.pasadas = qFromLittleEndian<quint32>(bytes.data() + 15);
    cabecera.parametros.carriles = qFromLittleEndian<quint32>(bytes.data() + 19);
    const ParametrosArgon2& p = cabecera.parametros;
    // A hostile header must not make the program allocate or spin for ever.
    if (p.memoriaKiB < 19456 || p.memoriaKiB > 1024 * 1024 || p.pasadas < 1 || p.pasadas > 100 || p.carriles < 1
        || p.carriles > 64)
        danado(QStringLiteral("parámetros %1 KiB, %2 pasadas, %3 carriles")
                   .arg(p.memoriaKiB)
                   .arg(p.pasadas)
                   .arg(p.carriles));
    cabecera.sal = bytes.sliced(posicionDeSal, 32).toByteArray();
    cabecera.identificador = bytes.sliced(posicionDeIdentificador, 16).toByteArray();
    return cabecera;
}

Claves derivar(const QString& clave, const Cabecera& cabecera)
{
    return clavesDe(clave, cabecera.parametros, cabecera.sal, cabecera.identificador);
}

// The salt is new at each call, so the same password gives different keys each time.
Claves nuevas(const QString& clave, const ParametrosArgon2& parametros, const QByteArray& identificador)
{
    return clavesDe(clave, parametros, aleatorios(32), identificador.isEmpty() ? aleatorios(16) : identificador);
}

// The result is 131 bytes longer than the text: 1,000 bytes give 1,131. The tag exists only after
// the whole text is encrypted, so terminar comes last.
QByteArray sellar(const Claves& claves, QByteArrayView texto)
{
    SelladoPorPartes sellado(claves);
    QByteArray bytes(longitudDeCabecera + texto.size() + longitudDeEtiqueta, Qt::Uninitialized);
    char* p = bytes.data();
    memcpy(p, sellado.cabecera().constData(), size_t(longitudDeCabecera));
    sellado.cifrar(texto.data(), p + longitudDeCabecera, texto.size());
    memcpy(p + longitudDeCabecera + texto.size(), sellado.terminar().constData(), size_t(longitudDeEtiqueta));
    return bytes;
}

// One object seals one file: the nonce is drawn here, and using it again under the same content
// key would break GCM's protection.
SelladoPorPartes::SelladoPorPartes(const Claves& claves)
    : _cabecera(longitudDeCabecera, Qt::Uninitialized), _contexto(EVP_CIPHER_CTX_new())
{
    if (!_contexto)
        throw Error(QStringLiteral("No se pudo preparar el cifrado"));
    char* p = _cabecera.data();
    memcpy(p, magia, longitudDeMagia);
    qToLittleEndian<quint16>(version, p + 8);
    p[10] = char(derivacionArgon2id);
    qToLittleEndian<quint32>(claves.parametros.memoriaKiB, p + 11);
    qToLittleEndian<quint32>(claves.parametros.pasadas, p + 15);
    qToLittleEndian<quint32>(claves.parametros.carriles, p + 19);
    // The copies have fixed sizes: the salt must hold 32 bytes and the identifier 16.
    memcpy(p + posicionDeSal, claves.sal.constData(), 32);
    memcpy(p + posicionDeIdentificador, claves.identificador.constData(), 16);
    const QByteArray nonce = aleatorios(int(longitudDeNonce));
    memcpy(p + posicionDeNonce, nonce.constData(), size_t(longitudDeNonce));
    // Must follow every field up to the nonce, which it covers, and precede the cipher's setup,
    // which authenticates all 115 bytes, this check included.
    const QByteArray mac = comprobacion(claves, _cabecera);
    memcpy(p + posicionDeComprobacion, mac.constData(), 32);

    const auto* cabecera = reinterpret_cast<const unsigned char*>(p);
    int escritos = 0;
    // An update with a null output adds the header as additional data: it is authenticated but not
    // encrypted.
    if (EVP_EncryptInit_ex(_contexto, EVP_aes_256_gcm(), nullptr, claves.contenido.datos(), cabecera + posicionDeNonce)
            != 1
        || EVP_EncryptUpdate(_contexto, nullptr, &escritos, cabecera, int(longitudDeCabecera)) != 1) {
        EVP_CIPHER_CTX_free(_contexto);
        throw Error(QStringLiteral("No se pudo preparar el cifrado"));
    }
}

SelladoPorPartes::~SelladoPorPartes()
{
    EVP_CIPHER_CTX_free(_contexto);
}

void SelladoPorPartes::cifrar(const char* entrada, char* salida, qsizetype longitud)
{
    cifrarPorPartes(_contexto, true, reinterpret_cast<const unsigned char*>(entrada),
                    reinterpret_cast<unsigned char*>(salida), longitud);
}

// Call it once; the context takes no more text afterwards.
QByteArray SelladoPorPartes::terminar()
{
    QByteArray etiqueta(longitudDeEtiqueta, Qt::Uninitialized);
    auto* salida = reinterpret_cast<unsigned char*>(etiqueta.data());
    int escritos = 0;
    // GCM gives no bytes at the end, only the tag.
    if (EVP_EncryptFinal_ex(_contexto, salida, &escritos) != 1
        || EVP_CIPHER_CTX_ctrl(_contexto, EVP_CTRL_GCM_GET_TAG, int(longitudDeEtiqueta), salida) != 1)
        throw Error(QStringLiteral("Fallo del cifrado"));
    return etiqueta;
}

// The header check comes before any decryption, so a wrong password is found without touching the
// text, and a later failure of the tag means damage.
QByteArray abrir(const Claves& claves, QByteArrayView bytes, qsizetype holgura)
{
    const Cabecera cabecera = leerCabecera(bytes);
    const QByteArray esperada = comprobacion(claves, bytes);
    if (!claves.sirvenPara(cabecera)
        || CRYPTO_memcmp(esperada.constData(), bytes.data() + posicionDeComprobacion, 32) != 0)
        throw ErrorDeClave(QStringLiteral("Contraseña no válida"));

    // Never negative, as leerCabecera refused anything under 131 bytes; exactly 131 gives an empty
    // text.
    const qsizetype longitud = bytes.size() - longitudDeCabecera - longitudDeEtiqueta;
    QByteArray texto;
    // Reserved before the resize, so that a caller adding up to holgura bytes does not move the
    // plaintext to another buffer.
    texto.reserve(longitud + holgura);
    texto.resize(longitud);
    const unsigned char* entrada = sinSigno(bytes);
    Contexto contexto(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int escritos = 0;
    if (!contexto
        || EVP_DecryptInit_ex(contexto.get(), EVP_aes_256_gcm(), nullptr, claves.contenido.datos(),
                              entrada + posicionDeNonce)
            != 1
        || EVP_DecryptUpdate(contexto.get(), nullptr, &escritos, entrada, int(longitudDeCabecera)) != 1)
        throw Error(QStringLiteral("No se pudo preparar el descifrado"));
    auto* salida = reinterpret_cast<unsigned char*>(texto.data());
    cifrarPorPartes(contexto.get(), false, entrada + longitudDeCabecera, salida, longitud);
    // The expected tag must be set before the final call, which compares it with the computed one.
    if (EVP_CIPHER_CTX_ctrl(contexto.get(), EVP_CTRL_GCM_SET_TAG, int(longitudDeEtiqueta),
                            const_cast<unsigned char*>(entrada + longitudDeCabecera + longitud))
            != 1
        || EVP_DecryptFinal_ex(contexto.get(), salida + longitud, &escritos) != 1) {
        // The text was decrypted before its tag could be checked, so on a mismatch it is
        // overwritten and never returned.
        OPENSSL_cleanse(texto.data(), size_t(texto.size()));
        danado(QStringLiteral("la etiqueta no coincide"));
    }
    return texto;
}

} // namespace arcavo::reforzado

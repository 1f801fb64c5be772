/*
 * Wraps OpenSSL's EVP interface for key agreement, key derivation, authenticated encryption and
 * random bytes. The pieces fit in sequence: each side sends its public point, secretoCon turns the
 * other's point into a shared secret, derivar stretches that into 32 bytes, and this is the key
 * length sellar and abrir insist on. Nothing is kept between calls except the key pair inside a
 * ClaveEcdh. Failures throw Error, but abrir answers false, since a message that does not open is
 * an expected outcome.
 */
#include "navegador/cripto.h"

#include "storage/errores.h"

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

namespace arcavo::navegador {

namespace {

[[noreturn]] void fallo(const char* que)
{
    throw Error(QStringLiteral("Fallo de OpenSSL: ") + QLatin1String(que));
}

struct LiberarContexto {
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
    void operator()(EVP_PKEY* c) const { EVP_PKEY_free(c); }
    void operator()(EVP_KDF* c) const { EVP_KDF_free(c); }
    void operator()(EVP_KDF_CTX* c) const { EVP_KDF_CTX_free(c); }
};
// The overload is picked by pointer type, so one deleter serves every OpenSSL object here, and
// early returns and throws release them too.
template <typename T>
using Puntero = std::unique_ptr<T, LiberarContexto>;

const unsigned char* bytes(const QByteArray& b)
{
    return reinterpret_cast<const unsigned char*>(b.constData());
}
unsigned char* bytes(QByteArray& b)
{
    return reinterpret_cast<unsigned char*>(b.data());
}

} // namespace

ClaveEcdh::ClaveEcdh()
{
    // If this fails the constructor throws and the destructor does not run; nothing leaks, as
    // _clave is still null.
    _clave = EVP_EC_gen("P-256");
    if (!_clave)
        fallo("EVP_EC_gen");
}

ClaveEcdh::~ClaveEcdh()
{
    EVP_PKEY_free(_clave);
}

// The source is left null, which EVP_PKEY_free accepts, so the key is freed once. A moved-from
// object has no key to use.
ClaveEcdh::ClaveEcdh(ClaveEcdh&& otra) noexcept : _clave(std::exchange(otra._clave, nullptr))
{
}

ClaveEcdh& ClaveEcdh::operator=(ClaveEcdh&& otra) noexcept
{
    // The old key passes to the other object, whose destructor frees it; assigning to itself
    // changes nothing.
    std::swap(_clave, otra._clave);
    return *this;
}

QByteArray ClaveEcdh::publica() const
{
    unsigned char* punto = nullptr;
    // OpenSSL allocates the buffer and the caller owns it, hence the copy into a QByteArray before
    // it is freed.
    const size_t longitud = EVP_PKEY_get1_encoded_public_key(_clave, &punto);
    if (longitud == 0)
        fallo("EVP_PKEY_get1_encoded_public_key");
    QByteArray resultado(reinterpret_cast<const char*>(punto), qsizetype(longitud));
    OPENSSL_free(punto);
    return resultado;
}

QByteArray ClaveEcdh::secretoCon(const QByteArray& publicaAjena) const
{
    Puntero<EVP_PKEY> ajena(EVP_PKEY_new());
    // The curve comes from our own key; the point is checked on the curve.
    if (!ajena || EVP_PKEY_copy_parameters(ajena.get(), _clave) != 1)
        fallo("EVP_PKEY_copy_parameters");
    // The length test admits only the uncompressed form; OpenSSL alone would also take a 33-byte
    // compressed point.
    if (publicaAjena.size() != 65
        || EVP_PKEY_set1_encoded_public_key(ajena.get(), bytes(publicaAjena), size_t(publicaAjena.size())) != 1)
        throw Error(QStringLiteral("Clave pública no válida"));
    Puntero<EVP_PKEY_CTX> contexto(EVP_PKEY_CTX_new(_clave, nullptr));
    size_t longitud = 0;
    if (!contexto || EVP_PKEY_derive_init(contexto.get()) != 1
        || EVP_PKEY_derive_set_peer(contexto.get(), ajena.get()) != 1
        || EVP_PKEY_derive(contexto.get(), nullptr, &longitud) != 1)
        throw Error(QStringLiteral("Clave pública no válida"));
    // The derive call above, given a null buffer, only reported the size needed. The next one
    // writes the secret and sets longitud to the bytes really written.
    QByteArray secreto(qsizetype(longitud), Qt::Uninitialized);
    if (EVP_PKEY_derive(contexto.get(), bytes(secreto), &longitud) != 1)
        fallo("EVP_PKEY_derive");
    secreto.resize(qsizetype(longitud));
    return secreto;
}

QByteArray derivar(const QByteArray& secreto, const QByteArray& sal, const QByteArray& info)
{
    Puntero<EVP_KDF> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
    Puntero<EVP_KDF_CTX> contexto(kdf ? EVP_KDF_CTX_new(kdf.get()) : nullptr);
    if (!contexto)
        fallo("EVP_KDF HKDF");
    char digesto[] = "SHA256";
    // The parameters below hold pointers into these copies, not the data itself, so the copies
    // must live until EVP_KDF_derive returns.
    QByteArray s = secreto, a = sal, i = info; // OSSL_PARAM takes non-const pointers
    const OSSL_PARAM parametros[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digesto, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, s.data(), size_t(s.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, a.data(), size_t(a.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, i.data(), size_t(i.size())),
        OSSL_PARAM_construct_end(),
    };
    QByteArray clave(32, Qt::Uninitialized);
    if (EVP_KDF_derive(contexto.get(), bytes(clave), size_t(clave.size()), parametros) != 1)
        fallo("EVP_KDF_derive");
    return clave;
}

// No record of nonces is kept here, so the caller must never repeat one under the same key: with
// GCM a repeat exposes both contents and authenticity.
QByteArray sellar(const QByteArray& clave, const QByteArray& nonce, const QByteArray& datos,
                  const QByteArray& asociados)
{
    Puntero<EVP_CIPHER_CTX> contexto(EVP_CIPHER_CTX_new());
    int escrito = 0;
    // Room for the tag after the ciphertext, which is as long as the plaintext: 20 bytes of datos
    // give 36, with the tag at offset 20.
    QByteArray sellado(datos.size() + 16, Qt::Uninitialized);
    if (!contexto || clave.size() != 32 || nonce.size() != 12
        || EVP_EncryptInit_ex(contexto.get(), EVP_aes_256_gcm(), nullptr, bytes(clave), bytes(nonce)) != 1
        || EVP_EncryptUpdate(contexto.get(), nullptr, &escrito, bytes(asociados), int(asociados.size())) != 1
        || EVP_EncryptUpdate(contexto.get(), bytes(sellado), &escrito, bytes(datos), int(datos.size())) != 1
        || EVP_EncryptFinal_ex(contexto.get(), bytes(sellado) + escrito, &escrito) != 1
        || EVP_CIPHER_CTX_ctrl(contexto.get(), EVP_CTRL_GCM_GET_TAG, 16, bytes(sellado) + datos.size()) != 1)
        fallo("AES-GCM");
    return sellado;
}

bool abrir(const QByteArray& clave, const QByteArray& nonce, const QByteArray& sellado, const QByteArray& asociados,
           QByteArray& datos)
{
    // Exactly 16 bytes is a valid input: a tag alone, which opens to empty data.
    if (clave.size() != 32 || nonce.size() != 12 || sellado.size() < 16)
        return false;
    Puntero<EVP_CIPHER_CTX> contexto(EVP_CIPHER_CTX_new());
    const qsizetype longitud = sellado.size() - 16;
    QByteArray claro(longitud, Qt::Uninitialized);
    QByteArray etiqueta = sellado.right(16);
    int escrito = 0;
    // A null output buffer marks the associated data, which is authenticated but not written. The
    // tag must be set before the final call, because that is where it is compared.
    if (!contexto || EVP_DecryptInit_ex(contexto.get(), EVP_aes_256_gcm(), nullptr, bytes(clave), bytes(nonce)) != 1
        || EVP_DecryptUpdate(contexto.get(), nullptr, &escrito, bytes(asociados), int(asociados.size())) != 1
        || EVP_DecryptUpdate(contexto.get(), bytes(claro), &escrito, bytes(sellado), int(longitud)) != 1
        || EVP_CIPHER_CTX_ctrl(contexto.get(), EVP_CTRL_GCM_SET_TAG, 16, etiqueta.data()) != 1
        || EVP_DecryptFinal_ex(contexto.get(), bytes(claro) + escrito, &escrito) != 1)
        return false;
    // Assigned only once the tag has checked, so on failure the caller's datos stays as it was and
    // no unverified plaintext gets out.
    datos = claro;
    return true;
}

QByteArray bytesAleatorios(int cuantos)
{
    QByteArray resultado(cuantos, Qt::Uninitialized);
    // The buffer starts uninitialized, so a failed generator has to throw rather than return it.
    if (RAND_bytes(bytes(resultado), cuantos) != 1)
        fallo("RAND_bytes");
    return resultado;
}

} // namespace arcavo::navegador

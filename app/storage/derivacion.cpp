/*
 * Derives keys in two stages: argon2id turns a password and salt into key bytes, and hkdfSha256
 * turns a key into further ones through OpenSSL. Both fill a Secreto and throw when the library
 * reports a failure. parametrosParaEstaMaquina times argon2id itself to choose the number of
 * passes, unless fijarParametrosNuevos has set parameters, which it then returns as they are.
 */
#include "storage/derivacion.h"

#include "storage/errores.h"

#include <QElapsedTimer>
#include <argon2.h>
#include <openssl/core_names.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace arcavo {

namespace {

std::optional<ParametrosArgon2> parametrosFijados;

unsigned char* sinConst(QByteArrayView bytes)
{
    // Argon2's context takes non-const pointers to inputs it only reads.
    return reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
}

} // namespace

void argon2id(QByteArrayView clave, QByteArrayView sal, const ParametrosArgon2& parametros, Secreto& salida,
              QByteArrayView secreto, QByteArrayView datosAsociados)
{
    // Zeroed so that the members not set below, such as the allocation callbacks, are null and the
    // library uses its own allocator.
    argon2_context contexto{};
    contexto.out = salida.datos();
    // Argon2 mixes the output length into the hash, so a 32-byte result is not the start of a
    // 64-byte one.
    contexto.outlen = uint32_t(salida.tamano());
    contexto.pwd = sinConst(clave);
    contexto.pwdlen = uint32_t(clave.size());
    contexto.salt = sinConst(sal);
    contexto.saltlen = uint32_t(sal.size());
    // The library accepts an absent input as a null pointer with length 0.
    contexto.secret = secreto.isEmpty() ? nullptr : sinConst(secreto);
    contexto.secretlen = uint32_t(secreto.size());
    contexto.ad = datosAsociados.isEmpty() ? nullptr : sinConst(datosAsociados);
    contexto.adlen = uint32_t(datosAsociados.size());
    contexto.t_cost = parametros.pasadas;
    contexto.m_cost = parametros.memoriaKiB;
    contexto.lanes = parametros.carriles;
    // Lanes change the result, threads only the speed; one thread per lane is the most that helps.
    contexto.threads = parametros.carriles;
    contexto.version = ARGON2_VERSION_13;
    contexto.flags = ARGON2_DEFAULT_FLAGS;
    const int resultado = argon2_ctx(&contexto, Argon2_id);
    if (resultado != ARGON2_OK)
        throw Error(QStringLiteral("Argon2: %1").arg(QString::fromUtf8(argon2_error_message(resultado))));
}

Secreto hkdfSha256(const Secreto& clave, QByteArrayView info, std::size_t longitud)
{
    // A failed fetch leaves kdf null and therefore contexto null too, so the one test before
    // deriving covers both.
    std::unique_ptr<EVP_KDF, decltype(&EVP_KDF_free)> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr), EVP_KDF_free);
    std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)> contexto(kdf ? EVP_KDF_CTX_new(kdf.get()) : nullptr,
                                                                       EVP_KDF_CTX_free);
    char resumen[] = "SHA256";
    const OSSL_PARAM parametros[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, resumen, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<unsigned char*>(clave.datos()),
                                          clave.tamano()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, sinConst(info), size_t(info.size())),
        OSSL_PARAM_construct_end(),
    };
    // HKDF-SHA256 can give at most 255 * 32 = 8160 bytes; a greater length makes the derivation
    // fail and throw.
    Secreto salida(longitud);
    if (!contexto || EVP_KDF_derive(contexto.get(), salida.datos(), longitud, parametros) != 1)
        throw Error(QStringLiteral("No se pudo derivar una clave"));
    return salida;
}

ParametrosArgon2 parametrosParaEstaMaquina()
{
    if (parametrosFijados)
        return *parametrosFijados;
    ParametrosArgon2 parametros;
    parametros.pasadas = 1;
    unsigned char sal[32];
    RAND_bytes(sal, sizeof sal);
    Secreto prueba(32);
    QElapsedTimer reloj;
    reloj.start();
    argon2id("medida", QByteArrayView(sal, sizeof sal), parametros, prueba);
    // At least 1 ns is counted, so the division below never divides by zero.
    const double segundosPorPasada = std::max(reloj.nsecsElapsed(), qint64(1)) / 1e9;
    // Time grows about linearly with the passes. One pass of 0.05 s gives 10 passes; one of 0.3 s
    // gives 1.67, rounded to 2 and raised to 3; one of 0.002 s gives 250, cut to 100.
    parametros.pasadas = quint32(std::clamp(std::lround(0.5 / segundosPorPasada), 3L, 100L));
    return parametros;
}

namespace pruebas {
void fijarParametrosNuevos(std::optional<ParametrosArgon2> parametros)
{
    parametrosFijados = parametros;
}
} // namespace pruebas

} // namespace arcavo

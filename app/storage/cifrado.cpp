#include "storage/cifrado.h"

#include "storage/borrado.h"
#include "storage/errores.h"
#include "storage/texto.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>

namespace arcavo {

namespace {

constexpr int longitudDeClave = 32;
constexpr int longitudDeBloque = 16;
constexpr char relleno = 0x2E;

} // namespace

ClaveYVector claveYVector(const QString& clave)
{
    // Only the first 48 bytes of the UTF-8 are used: encoded character by
    // character straight into secret memory, with room for the last one. A
    // character may straddle byte 48; its bytes past it are simply not used.
    constexpr qsizetype usados = longitudDeClave + longitudDeBloque;
    Secreto bytes(usados + 3);
    char* inicio = reinterpret_cast<char*>(bytes.datos());
    char* destino = inicio;
    const QStringView recortada = sinEspaciosAlrededor(clave);
    const char16_t* p = recortada.utf16();
    const char16_t* const fin = p + recortada.size();
    while (p < fin && destino - inicio < usados)
        destino = escribirCaracterUtf8(destino, p, fin);
    if (destino < inicio + usados)
        std::fill(destino, inicio + usados, relleno);
    ClaveYVector derivados;
    memcpy(derivados.clave.datos(), inicio, longitudDeClave);
    memcpy(derivados.vector.datos(), inicio + longitudDeClave, longitudDeBloque);
    return derivados;
}

Cifrador::Cifrador(const Secreto& clave, const Secreto& vector) : _contexto(EVP_CIPHER_CTX_new())
{
    if (!_contexto || EVP_EncryptInit_ex(_contexto, EVP_aes_256_ctr(), nullptr, clave.datos(), vector.datos()) != 1) {
        EVP_CIPHER_CTX_free(_contexto);
        throw Error(QStringLiteral("No se pudo preparar el cifrado"));
    }
}

Cifrador::~Cifrador()
{
    EVP_CIPHER_CTX_free(_contexto);
}

void Cifrador::aplicar(char* datos, qsizetype longitud)
{
    auto* p = reinterpret_cast<unsigned char*>(datos);
    // EVP takes int lengths; a vault larger than that is processed in slices.
    while (longitud > 0) {
        const int parte = int(std::min<qsizetype>(longitud, 1 << 30));
        int escritos = 0;
        if (EVP_EncryptUpdate(_contexto, p, &escritos, p, parte) != 1 || escritos != parte)
            throw Error(QStringLiteral("Fallo del cifrado"));
        p += parte;
        longitud -= parte;
    }
}

CifradorYVector cifradorYVector(const QString& clave)
{
    ClaveYVector derivados = claveYVector(clave);
    return {std::make_unique<Cifrador>(derivados.clave, derivados.vector), std::move(derivados.vector)};
}

QByteArray rellenoPara(qsizetype longitud)
{
    const int p = longitudDeBloque - int(longitud % longitudDeBloque);
    return QByteArray(p, char(p));
}

QByteArray cifrar(const QString& clave, const QString& texto)
{
    // The UTF-8 is encrypted in place, so no plaintext copy is left.
    return cifrarUtf8(clave, aUtf8(texto));
}

QByteArray cifrarUtf8(const QString& clave, QByteArray utf8)
{
    const QByteArray relleno = rellenoPara(utf8.size());
    try {
        // Growing in place of Qt's realloc, which would free a plaintext copy.
        reservarBorrando(utf8, utf8.size() + relleno.size());
        utf8.append(relleno);
        cifradorYVector(clave).cifrador->aplicar(utf8.data(), utf8.size());
    } catch (...) {
        borrar(utf8);
        throw;
    }
    return utf8;
}

QByteArray descifrarUtf8(const QString& clave, QByteArray bytes)
{
    if (bytes.isEmpty())
        throw Error(QStringLiteral("Datos cifrados vacíos"));
    if (bytes.size() % longitudDeBloque != 0)
        throw Error(QStringLiteral("Longitud de datos cifrados no válida: %1").arg(bytes.size()));
    cifradorYVector(clave).cifrador->aplicar(bytes.data(), bytes.size());
    const int p = static_cast<unsigned char>(bytes.back());
    bool valido = p >= 1 && p <= longitudDeBloque;
    for (int i = 1; valido && i <= p; ++i)
        valido = static_cast<unsigned char>(bytes[bytes.size() - i]) == p;
    if (!valido) {
        // Under the right key a damaged end still leaves the rest plaintext.
        borrar(bytes);
        throw ErrorDeRelleno(QStringLiteral("Invalid or corrupted pad block"));
    }
    bytes.chop(p);
    return bytes;
}

QString descifrar(const QString& clave, const QByteArray& bytes)
{
    QByteArray plano = descifrarUtf8(clave, bytes);
    BorrarAlSalir borrarPlano(plano);
    return QString::fromUtf8(plano);
}

} // namespace arcavo

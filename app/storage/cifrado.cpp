#include "storage/cifrado.h"

#include "storage/errores.h"
#include "storage/texto.h"

#include <openssl/evp.h>

namespace arcavo {

namespace {

constexpr int longitudDeClave = 32;
constexpr int longitudDeBloque = 16;
constexpr char relleno = 0x2E;

QByteArray tramo(const QByteArray& bytes, qsizetype desde, qsizetype longitud)
{
    QByteArray parte = bytes.mid(desde, longitud);
    parte.append(longitud - parte.size(), relleno);
    return parte;
}

} // namespace

ClaveYVector claveYVector(const QString& clave)
{
    const QByteArray bytes = aUtf8(recortarEspacios(clave));
    return {tramo(bytes, 0, longitudDeClave), tramo(bytes, longitudDeClave, longitudDeBloque)};
}

Cifrador::Cifrador(const QByteArray& clave, const QByteArray& vector) : _contexto(EVP_CIPHER_CTX_new())
{
    if (!_contexto
        || EVP_EncryptInit_ex(_contexto, EVP_aes_256_ctr(), nullptr,
                              reinterpret_cast<const unsigned char*>(clave.constData()),
                              reinterpret_cast<const unsigned char*>(vector.constData()))
            != 1) {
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
    return {std::make_unique<Cifrador>(derivados.clave, derivados.vector), derivados.vector};
}

QByteArray cifrar(const QString& clave, const QString& texto)
{
    return cifrarUtf8(clave, aUtf8(texto));
}

QByteArray cifrarUtf8(const QString& clave, QByteArray utf8)
{
    // PKCS#7: 1 to 16 bytes of value p, a full block when the text fills its blocks.
    const int p = longitudDeBloque - int(utf8.size() % longitudDeBloque);
    utf8.append(p, char(p));
    cifradorYVector(clave).cifrador->aplicar(utf8.data(), utf8.size());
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
    if (!valido)
        throw ErrorDeRelleno(QStringLiteral("Invalid or corrupted pad block"));
    bytes.chop(p);
    return bytes;
}

QString descifrar(const QString& clave, const QByteArray& bytes)
{
    return QString::fromUtf8(descifrarUtf8(clave, bytes));
}

} // namespace arcavo

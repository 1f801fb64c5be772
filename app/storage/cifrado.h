// The vault cipher: AES-256 in counter mode over PKCS#7-padded UTF-8, with the
// key and the initial counter block taken straight from the password's bytes.
#pragma once

#include "storage/secreto.h"

#include <QByteArray>
#include <QString>

#include <memory>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace arcavo {

// Both are password bytes, so both are kept as secrets.
struct ClaveYVector {
    Secreto clave{32};
    Secreto vector{16}; // the initial counter block
};

// The key is the first 32 bytes of the trimmed password's UTF-8, the counter
// block the next 16; both are filled up with full stops (0x2E), not zeros.
// No other copy of the password is made on the way.
ClaveYVector claveYVector(const QString& clave);

// The AES-256-CTR key stream for one key and initial counter block. The
// counter is one 128-bit big-endian number that wraps from all 0xFF to zero.
class Cifrador {
public:
    Cifrador(const Secreto& clave, const Secreto& vector);
    ~Cifrador();
    Cifrador(const Cifrador&) = delete;
    Cifrador& operator=(const Cifrador&) = delete;

    // XORs the next bytes of the key stream into the data, in place.
    void aplicar(char* datos, qsizetype longitud);

private:
    EVP_CIPHER_CTX* _contexto;
};

struct CifradorYVector {
    std::unique_ptr<Cifrador> cifrador;
    Secreto vector{16};
};

// A new cipher set up with the key and counter block of the password.
CifradorYVector cifradorYVector(const QString& clave);

// The PKCS#7 padding that ends a text of that many bytes: 1 to 16 bytes of
// their own count, a full block when the text fills its blocks.
QByteArray rellenoPara(qsizetype longitud);

// The file bytes for a text, and the same for text already encoded as UTF-8.
QByteArray cifrar(const QString& clave, const QString& texto);
QByteArray cifrarUtf8(const QString& clave, QByteArray utf8);

// The text of file bytes. Throws when the length is not a positive multiple of
// 16, and an error containing "Invalid or corrupted pad block" when the padding
// is wrong, which is how a wrong password shows. Malformed UTF-8 becomes U+FFFD.
QString descifrar(const QString& clave, const QByteArray& bytes);
// The same, giving the plaintext bytes without decoding them.
QByteArray descifrarUtf8(const QString& clave, QByteArray bytes);

} // namespace arcavo

// The reinforced vault file: a header that names the key derivation and
// checks the password, then the JSON text sealed with AES-256-GCM.
//
//   0   8   magic 89 41 52 43 42 44 0D 0A
//   8   2   format version, u16 LE: 2
//   10  1   key derivation: 1 = Argon2id v0x13
//   11  12  Argon2 memory (KiB), passes, lanes: u32 LE each
//   23  32  salt
//   55  16  vault identifier
//   71  12  nonce, new at every save
//   83  32  HMAC-SHA256 of bytes 0-82 under the header key
//   115 n+16 AES-256-GCM of the text, additional data = bytes 0-114, then the tag
//
// Master key = Argon2id(trimmed UTF-8 password, salt), header and content
// keys = HKDF-SHA256(master key, info "arcavo 2 cabecera" / "arcavo 2 contenido").
#pragma once

#include "storage/derivacion.h"
#include "storage/secreto.h"

#include <QByteArray>
#include <QString>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace arcavo::reforzado {

constexpr qsizetype longitudDeCabecera = 115;
constexpr qsizetype longitudDeEtiqueta = 16;

// Whether the bytes begin with the reinforced format's magic. Such a file is
// never read as the original format.
bool esReforzado(QByteArrayView bytes);

// The header's fields, read and checked before any derivation.
struct Cabecera {
    ParametrosArgon2 parametros;
    QByteArray sal;           // 32 bytes
    QByteArray identificador; // 16 bytes
};

// Reads the header of a file that begins with the magic. Throws
// ErrorParaMostrar "Esta bóveda es de una versión más nueva de Arcavo." for
// a version other than 2, and a plain Error for a damaged file: too short,
// an unknown derivation, parameters out of range (memory 19,456 KiB to
// 1 GiB, passes 1 to 100, lanes 1 to 64).
Cabecera leerCabecera(QByteArrayView bytes);

// The keys of one reinforced vault and what its header says of them; the
// vault identifier travels with them so that every save keeps it.
struct Claves {
    ParametrosArgon2 parametros;
    QByteArray sal;
    QByteArray identificador;
    Secreto cabecera{32};
    Secreto contenido{32};

    Claves copia() const { return {parametros, sal, identificador, cabecera.copia(), contenido.copia()}; }

    // Whether these keys were derived for that header's salt and parameters.
    bool sirvenPara(const Cabecera& otra) const { return parametros == otra.parametros && sal == otra.sal; }
};

// Runs Argon2 for the password under the header's salt and parameters. Slow
// by design: meant for a worker thread.
Claves derivar(const QString& clave, const Cabecera& cabecera);

// Keys for a new salt and these parameters; a new random vault identifier
// unless one is given (a change of password keeps it).
Claves nuevas(const QString& clave, const ParametrosArgon2& parametros, const QByteArray& identificador = {});

// The file bytes for the text, under a new random nonce.
QByteArray sellar(const Claves& claves, QByteArrayView texto);

// The same bytes made piece by piece, for a text that is never whole in
// memory: the header, then each piece of the text encrypted, then the tag.
class SelladoPorPartes {
public:
    explicit SelladoPorPartes(const Claves& claves);
    ~SelladoPorPartes();
    SelladoPorPartes(const SelladoPorPartes&) = delete;
    SelladoPorPartes& operator=(const SelladoPorPartes&) = delete;

    // What the file begins with, before the first piece.
    const QByteArray& cabecera() const { return _cabecera; }
    // Encrypts the next piece of the text into salida (which may be entrada).
    void cifrar(const char* entrada, char* salida, qsizetype longitud);
    // The tag that ends the file, once every piece went through cifrar.
    QByteArray terminar();

private:
    QByteArray _cabecera;
    EVP_CIPHER_CTX* _contexto;
};

// The text of the file's bytes, with room for holgura more bytes after it.
// Throws ErrorDeClave "Contraseña no válida" when the header check fails
// (a wrong password, or a header that is not the one written), and a plain
// Error when the header checks but the text does not (a damaged file).
QByteArray abrir(const Claves& claves, QByteArrayView bytes, qsizetype holgura = 0);

} // namespace arcavo::reforzado

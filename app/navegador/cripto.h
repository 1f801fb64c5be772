// The cryptography of pairing and sessions with the browser extension, in
// the forms WebCrypto speaks: ECDH on P-256 with raw uncompressed public
// keys, HKDF-SHA-256, AES-256-GCM with the 16-byte tag after the ciphertext.
#pragma once

#include <QByteArray>

#include <memory>

typedef struct evp_pkey_st EVP_PKEY;

namespace arcavo::navegador {

class ClaveEcdh {
public:
    // A new key pair on P-256.
    ClaveEcdh();
    ~ClaveEcdh();
    ClaveEcdh(ClaveEcdh&&) noexcept;
    ClaveEcdh& operator=(ClaveEcdh&&) noexcept;

    // The public key as 65 bytes: 0x04, then x and y.
    QByteArray publica() const;
    // The shared secret (32 bytes) with the holder of that public key.
    // Throws Error for a key that is not a point of the curve.
    QByteArray secretoCon(const QByteArray& publicaAjena) const;

private:
    EVP_PKEY* _clave = nullptr;
};

// HKDF-SHA-256 of 32 bytes.
QByteArray derivar(const QByteArray& secreto, const QByteArray& sal, const QByteArray& info);

// AES-256-GCM under a 32-byte key and a 12-byte nonce; the result is the
// ciphertext followed by the tag.
QByteArray sellar(const QByteArray& clave, const QByteArray& nonce, const QByteArray& datos,
                  const QByteArray& asociados);
// The plaintext, or false when the tag does not check (another key, changed
// bytes, other associated data).
bool abrir(const QByteArray& clave, const QByteArray& nonce, const QByteArray& sellado, const QByteArray& asociados,
           QByteArray& datos);

// Bytes from OpenSSL's generator.
QByteArray bytesAleatorios(int cuantos);

} // namespace arcavo::navegador

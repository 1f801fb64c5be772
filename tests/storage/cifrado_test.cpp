/*
 * Pins the AES-256 counter-mode encryption down to single bytes, against published vectors,
 * against blocks computed directly by OpenSSL, and against fixed ciphertexts. The tests follow the
 * path of the data: a password becomes a key and a first counter block, the counter yields a key
 * stream, the text is padded to whole blocks, and the stream is XORed over it. Since XOR undoes
 * itself, one routine both encrypts and decrypts, and each use builds a new cipher so that the
 * stream starts at the first counter block again.
 */
#include "storage/cifrado.h"
#include "storage/errores.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

using namespace arcavo;

namespace {

// fromHex skips characters that are not hex digits instead of failing, so a typing error in a
// vector shows up only as shorter or shifted bytes.
QByteArray hex(const char* texto)
{
    return QByteArray::fromHex(texto);
}

Secreto secretoDe(const QByteArray& bytes)
{
    // The secret needs its full size before the copy, because std::copy writes through the raw
    // pointer and does not make room.
    Secreto secreto(std::size_t(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), secreto.datos());
    return secreto;
}

QByteArray bytesDe(const Secreto& secreto)
{
    // Copies the bytes out, so the array stays valid after the secret is gone.
    return QByteArray(reinterpret_cast<const char*>(secreto.datos()), qsizetype(secreto.tamano()));
}

// The raw key stream of the program's CTR routine, read by encrypting zeros.
QByteArray flujo(const QByteArray& clave, const QByteArray& contador, int bloques)
{
    // Zero XOR stream is the stream itself, 16 bytes for each counter value.
    QByteArray datos(bloques * 16, '\0');
    Cifrador(secretoDe(clave), secretoDe(contador)).aplicar(datos.data(), datos.size());
    return datos;
}

// One AES-256 block computed apart from the CTR routine.
QByteArray bloqueAes(const QByteArray& clave, const QByteArray& bloque)
{
    // ECB on one block is plain AES, which is what counter mode applies to each counter value.
    // OpenSSL reads both raw pointers without a length, so clave must hold 32 bytes and bloque 16.
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, reinterpret_cast<const unsigned char*>(clave.constData()),
                       nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    QByteArray salida(16, '\0');
    int n = 0;
    // One full block in gives one full block out with padding off, so no final call is needed to
    // collect the rest.
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(salida.data()), &n,
                      reinterpret_cast<const unsigned char*>(bloque.constData()), 16);
    EVP_CIPHER_CTX_free(ctx);
    return salida;
}

// Encrypts bytes with the password's key stream and no padding added, to
// build ciphertexts whose decrypted padding is chosen by the test.
QByteArray sinRelleno(const QString& clave, QByteArray plano)
{
    // Works in place on the by-value parameter, so the caller's array keeps its plaintext.
    cifradorYVector(clave).cifrador->aplicar(plano.data(), plano.size());
    return plano;
}

} // namespace

TEST(Cifrado, CtrAes256MatchesNistVectors)
{
    // NIST SP 800-38A, F.5.5 (encrypt) and F.5.6 (decrypt).
    const QByteArray clave = hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    // The last byte is ff, so the second of the four blocks already needs a carry: the tail fdfeff
    // becomes fdff00.
    const QByteArray contador = hex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
    const QByteArray plano = hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                 "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const QByteArray cifrado = hex("601ec313775789a5b7a7f504bbf3d228f443e3ca4d62b59aca84e990cacaf5c5"
                                   "2b0930daa23de94ce87017ba2d84988ddfc9c58db67aada613c2dd08457941a6");
    QByteArray datos = plano;
    Cifrador(secretoDe(clave), secretoDe(contador)).aplicar(datos.data(), datos.size());
    EXPECT_EQ(datos.toHex(), cifrado.toHex());
    // Decrypting needs a new cipher at the same counter; going on with the stream of the first one
    // would not give the plaintext back.
    Cifrador(secretoDe(clave), secretoDe(contador)).aplicar(datos.data(), datos.size());
    EXPECT_EQ(datos.toHex(), plano.toHex());
}

TEST(Cifrado, CounterIncrementsAs128BitBigEndian)
{
    const QByteArray clave(32, '\x07');
    struct Caso {
        const char* nombre;
        const char* contador;
        const char* siguiente;
    } casos[] = {
        {"carry from byte 15 into 14", "000000000000000000000000000000ff", "00000000000000000000000000000100"},
        {"carry across eight bytes", "0000000000000000ffffffffffffffff", "00000000000000010000000000000000"},
        {"all 0xFF wraps to all zero", "ffffffffffffffffffffffffffffffff", "00000000000000000000000000000000"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Two blocks suffice: the first proves where the counter starts, the second how it was
        // incremented. A counter that carried only within its low 32 or 64 bits would fail the
        // eight-byte row.
        const QByteArray bloques = flujo(clave, hex(caso.contador), 2);
        EXPECT_EQ(bloques.left(16).toHex(), bloqueAes(clave, hex(caso.contador)).toHex());
        EXPECT_EQ(bloques.mid(16).toHex(), bloqueAes(clave, hex(caso.siguiente)).toHex());
    }
}

TEST(Cifrado, KeyAndCounterBlockComeFromTrimmedPasswordBytes)
{
    const QByteArray letras = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWX"; // 60 bytes
    // The trimmed UTF-8 bytes are cut by position: 0 to 31 are the key, 32 to 47 the counter
    // block, and the rest is dropped. Gaps are filled with '.', so 40 bytes give a full key and 8
    // bytes plus 8 dots. The cut ignores character borders: after 46 letters, "€" (E2 82 AC)
    // leaves E2 82 in the block and loses AC. U+FEFF is trimmed as well, though QChar::isSpace
    // does not count it as a space.
    struct Caso {
        const char* nombre;
        QString clave;
        QByteArray claveEsperada;
        QByteArray vectorEsperado;
    } casos[] = {
        {"empty", QString(), QByteArray(32, '.'), QByteArray(16, '.')},
        {"white space only", QStringLiteral(" \t\u3000\uFEFF"), QByteArray(32, '.'), QByteArray(16, '.')},
        {"short", QStringLiteral("abc"), "abc" + QByteArray(29, '.'), QByteArray(16, '.')},
        {"exactly 32 bytes", QString::fromLatin1(letras.left(32)), letras.left(32), QByteArray(16, '.')},
        {"40 bytes", QString::fromLatin1(letras.left(40)), letras.left(32), letras.mid(32, 8) + QByteArray(8, '.')},
        {"60 bytes, the last 12 ignored", QString::fromLatin1(letras), letras.left(32), letras.mid(32, 16)},
        {"surrounding white space trimmed, inner kept", QStringLiteral("\u00A0 a b\u2029\n"),
         "a b" + QByteArray(29, '.'), QByteArray(16, '.')},
        // 31 ASCII bytes then "ñ" (C3 B1): the character is split between key and counter block.
        {"multi-byte character split", QString::fromLatin1(letras.left(31)) + QStringLiteral("ñ"),
         letras.left(31) + "\xC3", "\xB1" + QByteArray(15, '.')},
        // A character that straddles byte 48: only its bytes before it count.
        {"ñ across byte 48", QString(47, u'a') + QStringLiteral("ñ"), QByteArray(32, 'a'),
         QByteArray(15, 'a') + "\xC3"},
        {"€ across byte 48", QString(46, u'a') + QStringLiteral("€"), QByteArray(32, 'a'),
         QByteArray(14, 'a') + "\xE2\x82"},
        {"emoji across byte 48", QString(45, u'a') + QStringLiteral("😀"), QByteArray(32, 'a'),
         QByteArray(13, 'a') + "\xF0\x9F\x98"},
        {"ñ across byte 48, more after it", QString(47, u'a') + QStringLiteral("ñxyz"), QByteArray(32, 'a'),
         QByteArray(15, 'a') + "\xC3"},
        {"lone surrogate as U+FFFD", QString(QChar(0xD800)), "\xEF\xBF\xBD" + QByteArray(29, '.'), QByteArray(16, '.')},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const ClaveYVector derivados = claveYVector(caso.clave);
        EXPECT_EQ(bytesDe(derivados.clave).toHex(), caso.claveEsperada.toHex());
        EXPECT_EQ(bytesDe(derivados.vector).toHex(), caso.vectorEsperado.toHex());
        // Both ways of deriving the counter block have to agree.
        EXPECT_TRUE(cifradorYVector(caso.clave).vector.igualA(derivados.vector));
    }
}

TEST(Cifrado, EmptyVaultKnownAnswers)
{
    // Exactly 16 bytes, so a whole block of padding follows and each ciphertext is 32 bytes long.
    const QString vacio = QStringLiteral("{\"elementos\":[]}");
    EXPECT_EQ(cifrar(QStringLiteral("contraseña segura"), vacio).toHex(),
              "b4ff554b06a3b8e238c715b59c9054018f39f259a4cd6ac9ebdd237e346be9fc");

    const QString larga = QStringLiteral("  abcdefghijklmnopqrstuvwxyz0123456789ABCD  ");
    // Trimmed, the password has 40 bytes; the last eight, "6789ABCD", are 36 to 39 and 41 to 44 in
    // hex, then eight dots (2e) fill the block.
    EXPECT_EQ(bytesDe(claveYVector(larga).vector).toHex(), "36373839414243442e2e2e2e2e2e2e2e");
    EXPECT_EQ(cifrar(larga, vacio).toHex(), "a3be7186430d556cb854bc7e415d035a52435225842d6c4e1e69ae7a4006a165");
}

TEST(Cifrado, PaddingFillsToWholeBlocks)
{
    const QString clave = QStringLiteral("clave");
    // Three bytes take 13 of padding; the next line has one character but two bytes, and takes 14.
    EXPECT_EQ(cifrar(clave, QStringLiteral("abc")).size(), 16);
    EXPECT_EQ(cifrar(clave, QStringLiteral("ñ")).size(), 16);

    const QByteArray dieciseis = cifrar(clave, QStringLiteral("0123456789abcdef"));
    ASSERT_EQ(dieciseis.size(), 32);
    QByteArray claro = dieciseis;
    // Decrypts without removing the padding, so that the added block of sixteen 0x10 bytes can be
    // seen.
    cifradorYVector(clave).cifrador->aplicar(claro.data(), claro.size());
    EXPECT_EQ(claro.mid(16), QByteArray(16, '\x10'));
    EXPECT_EQ(descifrar(clave, dieciseis), QStringLiteral("0123456789abcdef"));
}

TEST(Cifrado, RoundTripKeepsTextAndIgnoresSurroundingSpacesOfPassword)
{
    const QString texto = QStringLiteral("línea 1\nlínea \"2\" \\ 😀 日本語");
    const QByteArray bytes = cifrar(QStringLiteral("mi clave"), texto);
    EXPECT_EQ(descifrar(QStringLiteral("mi clave"), bytes), texto);
    EXPECT_EQ(descifrar(QStringLiteral("  mi clave\t"), bytes), texto);
}

TEST(Cifrado, MalformedUtf8InPlaintextBecomesReplacementCharacter)
{
    // The padding is intact, so only the conversion to text meets the bad byte. The literal is
    // split because "\xFFb" would be read as one longer hex escape.
    const QByteArray bytes = cifrarUtf8(QStringLiteral("k"),
                                        QByteArray("a\xFF"
                                                   "b"));
    EXPECT_EQ(descifrar(QStringLiteral("k"), bytes), QStringLiteral("a\uFFFDb"));
}

TEST(Cifrado, BadPaddingAndBadLengthFailDifferently)
{
    const QString clave = QStringLiteral("clave");
    struct Caso {
        const char* nombre;
        QByteArray ultimoBloque;
    } malos[] = {
        {"last byte 0x00", QByteArray(15, 'x') + '\x00'},
        {"last byte 0x11", QByteArray(15, 'x') + '\x11'},
        {"p = 3 but the bytes before are not 3", QByteArray(13, 'x') + "\x03\x02\x03"},
    };
    for (const Caso& caso : malos) {
        SCOPED_TRACE(caso.nombre);
        try {
            // The block of 'y' makes 32 bytes, a valid length, so only the padding can be at
            // fault. Valid values run from 1 to 16, and the last p bytes must all equal p.
            descifrar(clave, sinRelleno(clave, QByteArray(16, 'y') + caso.ultimoBloque));
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_TRUE(error.texto().contains(QStringLiteral("Invalid or corrupted pad block")));
        }
    }

    // Zero is refused as well, since even an empty text encrypts to one block of padding.
    for (int longitud : {0, 15, 17, 31}) {
        SCOPED_TRACE(longitud);
        try {
            descifrar(clave, QByteArray(longitud, 'z'));
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_FALSE(error.texto().contains(QStringLiteral("pad block")));
        }
    }

    // A wrong password is recognised by its padding error (almost always).
    try {
        // A wrong key leaves a random-looking last byte, which is 01 about once in 256 and then
        // passes as padding. The fixed passwords and text make the outcome here the same on each
        // run.
        descifrar(QStringLiteral("otra"), cifrar(clave, QStringLiteral("{\"elementos\":[]}")));
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_TRUE(error.texto().contains(QStringLiteral("Invalid or corrupted pad block")));
    }
}

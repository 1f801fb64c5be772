// Time-based one-time codes (TOTP): the otpauth://totp/ URI that sites give
// as a QR code and that password managers export, read and checked whole,
// and the code it gives at a moment. Counter-based codes (hotp) are not kept.
#pragma once

#include <QByteArray>
#include <QString>

namespace arcavo::codigos {

enum class Algoritmo { sha1, sha256, sha512 };

class Totp {
public:
    // Reads an otpauth://totp/ URI, or a bare base32 secret (spaces, dashes,
    // lower case and padding allowed), which gets the usual parameters:
    // SHA-1, 6 digits, 30 seconds. Throws ErrorParaMostrar "Secreto no
    // válido: …" saying what is wrong; nothing is half read.
    static Totp leer(const QString& texto);
    ~Totp();
    Totp(const Totp& otro) = default;
    Totp& operator=(const Totp& otro) = default;

    // The URI to keep: otpauth://totp/<label>?secret=…&algorithm=…&digits=…
    // &period=…, with the issuer when there was one.
    QString uri() const;

    // The code for that moment (seconds since the epoch), with its leading
    // zeros.
    QString codigoEn(qint64 segundos) const;
    // The seconds left before that moment's code changes, 1 to periodo.
    int segundosRestantes(qint64 segundos) const;

    Algoritmo algoritmo() const { return _algoritmo; }
    int cifras() const { return _cifras; }
    int periodo() const { return _periodo; }
    const QString& etiqueta() const { return _etiqueta; }
    const QString& emisor() const { return _emisor; }

private:
    Totp() = default;
    QByteArray _secreto;
    Algoritmo _algoritmo = Algoritmo::sha1;
    int _cifras = 6;
    int _periodo = 30;
    QString _etiqueta;
    QString _emisor;
};

} // namespace arcavo::codigos

// Key derivation for the reinforced vault format: Argon2id (the reference
// library) from the password to the master key, HKDF-SHA256 (OpenSSL) from
// the master key to the keys that are used.
#pragma once

#include "storage/secreto.h"

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

namespace arcavo {

struct ParametrosArgon2 {
    quint32 memoriaKiB = 64 * 1024;
    quint32 pasadas = 3;
    quint32 carriles = 4;

    bool operator==(const ParametrosArgon2&) const = default;
};

// Argon2id version 0x13 of the password and salt, as many bytes as the
// output holds. secreto and datosAsociados are Argon2's optional inputs (K
// and X), which the vault leaves empty. Throws when the library refuses.
void argon2id(QByteArrayView clave, QByteArrayView sal, const ParametrosArgon2& parametros, Secreto& salida,
              QByteArrayView secreto = {}, QByteArrayView datosAsociados = {});

// HKDF-SHA256 of the key, without salt, for that info text.
Secreto hkdfSha256(const Secreto& clave, QByteArrayView info, std::size_t longitud);

// The parameters for a new reinforced vault on this machine: 64 MiB, 4
// lanes, and as many passes (at least 3) as make one derivation take about
// half a second, measured with one pass.
ParametrosArgon2 parametrosParaEstaMaquina();

namespace pruebas {
// Test seam: while set, parametrosParaEstaMaquina gives these without measuring.
void fijarParametrosNuevos(std::optional<ParametrosArgon2> parametros);
} // namespace pruebas

} // namespace arcavo

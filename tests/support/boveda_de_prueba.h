// Vault files written straight from a plaintext, to read them back through
// the program's own reader.
#pragma once

#include <QByteArray>
#include <QString>

namespace arcavo::pruebas {

// Encrypts the plaintext under the password and writes it to the path.
void escribirBoveda(const QString& ruta, const QString& clave, const QByteArray& plano);

// The plaintext of a vault file under the password.
QByteArray leerBoveda(const QString& ruta, const QString& clave);

// A plaintext entry element with the given identifier and title, the other
// texts empty.
QByteArray elementoDeEntrada(const QByteArray& identificador, const QByteArray& titulo);

// A vault plaintext with that many such entries, "Sitio 0", "Sitio 1", ...
QByteArray planoConEntradas(int entradas);

} // namespace arcavo::pruebas

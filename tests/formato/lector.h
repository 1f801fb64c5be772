// Runs tests/formato/lector_independiente.py, the reader written from
// docs/formato.md alone, on a vault file.
#pragma once

#include <QByteArray>
#include <QString>

namespace arcavo::pruebas {

struct Lectura {
    int codigo = -1;
    QByteArray salida;
    QString error;
};

// Runs the reader on the file, the password on its standard input.
Lectura leerConElLector(const QString& ruta, const QString& clave);

// Has the reader write the JSON text as an original-format vault file.
bool escribirConElLector(const QString& ruta, const QString& clave, const QByteArray& json);

// The message a failed read shows: the reader's first words, before its
// own explanation in parentheses.
QString mensajeDelLector(const Lectura& lectura);

} // namespace arcavo::pruebas

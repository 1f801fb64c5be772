// The vault's plaintext: {"elementos":[...]} with, in a reinforced vault,
// its deletions and the members of a later version. Read straight into the
// records (simdjson's on-demand API, no document tree) and written by our
// compact writer, in the described order.
#pragma once

#include "storage/elemento.h"
#include "storage/eliminado.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace arcavo {

class EscritorJson;

namespace json {

// The room a text to read needs past its end (simdjson reads ahead): the
// file is read into a buffer with it and decrypted in place.
constexpr qsizetype holguraDeLectura = 64;

struct ContenidoDeBoveda {
    std::vector<Elemento> elementos;
    std::vector<Eliminado> eliminados;
    QByteArray otrosMiembros; // the top level's unknown members, as read
};

// Reads the decrypted text; it is overwritten once read, whether the read
// succeeds or not. Malformed UTF-8 reads as U+FFFD. conservarOtros keeps the
// deletions and unknown members (reinforced format); the original format
// drops them. Throws ErrorDeTipo or ErrorDeFormatoJson.
ContenidoDeBoveda leerBoveda(QByteArray plano, const QString& rutaDeDirectorioDeIconos, bool conservarOtros);

// Writes the whole text. sustituto, when given, is written in place of the
// element at posicion (or after the last one when posicion is the size).
void escribirBoveda(EscritorJson& escritor, const std::vector<Elemento>& elementos,
                    const std::vector<Eliminado>& eliminados, const QByteArray& otrosMiembros,
                    const Elemento* sustituto = nullptr, size_t posicion = 0);

// The same into one buffer; previsto: about how long the text will be (the
// last file's size), so the buffer is allocated once.
QByteArray jsonDeBoveda(const std::vector<Elemento>& elementos, const std::vector<Eliminado>& eliminados,
                        const QByteArray& otrosMiembros, qsizetype previsto = 0);

} // namespace json

} // namespace arcavo

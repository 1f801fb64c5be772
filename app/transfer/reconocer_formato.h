// Which export a file is, told from its content and never from its name.
#pragma once

#include "transfer/entrada_transferida.h"

#include <QByteArray>

#include <vector>

namespace arcavo {

enum class FormatoDeImportacion { desconocido, keepassXml, bitwardenJson, csv };

// Looks at the start of the content: an XML document element (or document
// type) KeePassFile, a JSON object, or a CSV header row naming fields of
// entries.
FormatoDeImportacion reconocerFormato(const QByteArray& bytes);

// The entries of a file of any of the known formats. Throws
// ErrorDeImportacion with the message for the user when the format is
// unknown, the file cannot be read as its format, or it is past a limit of
// limites_de_importacion.h.
std::vector<EntradaTransferida> leerArchivoDeImportacion(const QByteArray& bytes);

} // namespace arcavo

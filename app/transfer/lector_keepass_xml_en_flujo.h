// KeePass 2's unencrypted XML export read as a stream of tokens: every XML
// document, in any encoding the standard allows, and every refusal naming
// its place in the file. leerKeePassXml hands it the files it does not read
// itself, so each refusal keeps these words.
#pragma once

#include "transfer/entrada_transferida.h"

#include <QByteArray>

#include <vector>

namespace arcavo {

// The entries of the file in document order. Each entry's group is the path
// of its groups below the root group, joined by "/"; entries of the root
// group itself have none. Deleted objects, each entry's history and the
// recycle bin are left out. Throws ErrorDeImportacion for a file that is not
// such an export, is damaged, or holds values encrypted by KeePass; and for
// one with a document type declaration, groups nested deeper than
// profundidadMaximaDeGrupos or a group path longer than longitudMaximaDeValor
// (limites_de_importacion.h).
std::vector<EntradaTransferida> leerKeePassXmlEnFlujo(const QByteArray& bytes);

} // namespace arcavo

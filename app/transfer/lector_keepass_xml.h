// KeePass 2's unencrypted XML export: KeePassFile/Root/Group/.../Entry.
// An export in plain XML (xml_llano.h), as KeePass writes it, is parsed in
// place by pugixml, several times faster than a stream of tokens; any other
// file, and any the reader would refuse, is read again by the streaming
// reader (lector_keepass_xml_en_flujo.h), so the results and the messages,
// with their lines and columns, are that reader's.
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
std::vector<EntradaTransferida> leerKeePassXml(const QByteArray& bytes);

} // namespace arcavo

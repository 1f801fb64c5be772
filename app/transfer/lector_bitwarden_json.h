// Bitwarden's unencrypted JSON export: "folders" and "items".
#pragma once

#include "transfer/entrada_transferida.h"

#include <QByteArray>

#include <vector>

namespace arcavo {

// The items of the export in file order. A login gives its user name,
// password and first address; a secure note (and any other kind of item)
// only its name and notes; a custom field named as an e-mail gives the
// e-mail. An item's group is its folder's name. Throws ErrorDeImportacion
// for an encrypted export, a damaged file, or JSON that is not such an export.
std::vector<EntradaTransferida> leerBitwardenJson(const QByteArray& bytes);

} // namespace arcavo

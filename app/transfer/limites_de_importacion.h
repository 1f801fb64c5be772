// How large an import may be. Real exports stay far below these bounds; a
// file past one is refused with a message before it can exhaust memory or
// the stack, and the vault is not touched.
#pragma once

#include "transfer/entrada_transferida.h"

#include <QByteArray>
#include <QIODevice>

#include <vector>

namespace arcavo {

// A KeePass XML export takes about 1 KiB per entry, a few more with its
// history: tens of thousands of entries stay far below this.
inline constexpr qint64 tamanoMaximoDeImportacion = qint64(256) << 20;
// One text of an entry, or a group's path, in UTF-16 code units as every
// length in the vault is counted: some three hundred printed pages.
inline constexpr qsizetype longitudMaximaDeValor = 1'000'000;
// Groups inside groups in a KeePass export, its root group counted as one.
inline constexpr int profundidadMaximaDeGrupos = 100;

// Throws ErrorDeImportacion when a file of that many bytes is too large.
void comprobarTamanoDeImportacion(qint64 bytes);

// The bytes of an open export file. A regular file larger than the limit is
// refused unread; a pipe or a device, which tells no size and may never end,
// is read no further than the limit.
QByteArray leerParaImportar(QIODevice& archivo);

// Throws ErrorDeImportacion, naming the entry by its place in the file, when
// a text of one of the entries is longer than longitudMaximaDeValor.
void comprobarLongitudDeValores(const std::vector<EntradaTransferida>& entradas);

} // namespace arcavo

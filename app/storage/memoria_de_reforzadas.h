// What this machine remembers of the vaults it has opened in the reinforced
// format: their identifiers, by the vault file's path. An unlock that finds
// an original-format file where a reinforced vault was refuses it, so that
// an old copy put in the vault's place (a backup, a version a sync service
// restored) cannot quietly take its newest entries and its protection.
//
// The memory lives outside the data folder, which sync services share, in
// the user's configuration folder: <config>/arcavo/bovedas-reforzadas
// ($XDG_CONFIG_HOME or ~/.config on Linux, %LOCALAPPDATA% on Windows).
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace arcavo::memoriaDeReforzadas {

// The file that holds the memory.
QString ruta();

// The identifier remembered for the vault file at rutaDeBoveda, if any.
std::optional<QByteArray> identificador(const QString& rutaDeBoveda);

// Remembers that the vault file at rutaDeBoveda is the reinforced vault with
// that identifier. A memory that cannot be written is reported in the log
// and otherwise ignored: it guards the vault, it is not part of it.
void recordar(const QString& rutaDeBoveda, const QByteArray& identificador);

// Forgets the vault at rutaDeBoveda: a new vault was made in its place, on
// purpose, in the original format.
void olvidar(const QString& rutaDeBoveda);

} // namespace arcavo::memoriaDeReforzadas

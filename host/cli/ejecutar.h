// One run of arcavo-cli, from its arguments to its exit code and output.
#pragma once

#include "cli/consola.h"

#include <QStringList>

namespace arcavo::cli {

class FuenteDeSecretos;

// Runs the command line (without the program's name). Nothing is written
// to the terminal here except the prompts for secrets; the caller writes the
// result's output. A caller that exits right after may pass liberarMemoria
// false: the vault read is then not freed, which on 100,000 entries saves
// more time than anything else left at exit.
Resultado ejecutar(const QStringList& argumentos, FuenteDeSecretos& secretos, bool liberarMemoria = true);

} // namespace arcavo::cli

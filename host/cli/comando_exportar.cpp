// exportar: every entry to standard output, as CSV or JSON, in the clear.
#include "cli/comandos.h"
#include "cli/consola.h"
#include "storage/texto.h"

namespace arcavo::cli {

void exportar(Contexto& contexto)
{
    const QString formato = contexto.orden.valor(QStringLiteral("formato")).value_or(QStringLiteral("csv"));
    // Checked before the vault is unlocked, so a mistyped format costs no password. The comparison
    // is exact: "CSV" is refused.
    if (formato != QLatin1String("csv") && formato != QLatin1String("json"))
        throw ErrorDeUso(QStringLiteral("Formato desconocido: «%1» (csv o json).").arg(formato),
                         contexto.orden.comando);

    // Only two formats get this far; a third one accepted above would be written as JSON unless
    // this choice changes too.
    contexto.salida = contexto.estadoDesbloqueado().exportacion(
        formato == QLatin1String("csv") ? FormatoDeExportacion::csv : FormatoDeExportacion::json);
    // Kept apart from salida, so the exported text stays free of it.
    contexto.aviso = aUtf8(QStringLiteral(
        "Aviso: la salida contiene todas las contraseñas sin cifrar; guárdela solo donde nadie más pueda leerla.\n"));
}

} // namespace arcavo::cli

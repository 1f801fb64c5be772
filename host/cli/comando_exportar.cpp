// exportar: every entry to standard output, as CSV or JSON, in the clear.
#include "comandos.h"
#include "consola.h"
#include "entrada_transferida.h"
#include "escritor_csv.h"
#include "escritor_json_exportado.h"
#include "texto.h"

namespace arcavo::cli {

void exportar(Contexto& contexto)
{
    const QString formato = contexto.orden.valor(QStringLiteral("formato")).value_or(QStringLiteral("csv"));
    if (formato != QLatin1String("csv") && formato != QLatin1String("json"))
        throw ErrorDeUso(QStringLiteral("Formato desconocido: «%1» (csv o json).").arg(formato),
                         contexto.orden.comando);

    const EstadoGeneral& estado = contexto.estadoDesbloqueado();
    const std::vector<EntradaTransferida> entradas = entradasParaExportar(estado.baseDeDatosActual().elementos());
    contexto.salida = formato == QLatin1String("csv") ? escribirCsv(entradas) : escribirJsonExportado(entradas);
    contexto.aviso = aUtf8(QStringLiteral(
        "Aviso: la salida contiene todas las contraseñas sin cifrar; guárdela solo donde nadie más pueda leerla.\n"));
}

} // namespace arcavo::cli

// importar: the entries of another program's export, added in one save.
#include "cli/comandos.h"
#include "cli/consola.h"
#include "cli/memoria.h"
#include "storage/texto.h"
#include "transfer/importacion.h"
#include "transfer/limites_de_importacion.h"
#include "transfer/reconocer_formato.h"

#include <QFile>

namespace arcavo::cli {

void importar(Contexto& contexto)
{
    const QString& ruta = contexto.orden.posicionales.first();
    // The file is read and understood before the vault is opened: a file
    // that cannot be imported costs no password and touches nothing.
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        throw Fallo(QStringLiteral("No se pudo leer el archivo «%1»: %2").arg(ruta, archivo.errorString()));
    // The export's text, its entries' texts and the vault written from them
    // take a few times the file's size: room made at once, as for a vault.
    prepararMemoriaParaBoveda(archivo.size());
    std::vector<EntradaTransferida> importadas;
    try {
        importadas = leerArchivoDeImportacion(leerParaImportar(archivo));
    } catch (const ErrorDeImportacion& error) {
        throw Fallo(error.texto());
    }

    const arcavo::Resultado<ResumenDeImportacion> resultado = contexto.estadoParaCambiar().importar(importadas);
    if (!resultado.correcto())
        throw Fallo(resultado.mensaje());
    contexto.cambioGuardado = true;
    const ResumenDeImportacion& resumen = resultado.resumen();
    contexto.salida += aUtf8(mensajeDeEntradasImportadas(resumen.entradas, resumen.yaEstaban) + QStringLiteral(" y ")
                             + textoDeGrupos(resumen.grupos) + QStringLiteral(".\n"));
}

} // namespace arcavo::cli

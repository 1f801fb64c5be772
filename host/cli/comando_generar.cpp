// generar: one new password on standard output; no vault is opened.
#include "cli/comandos.h"
#include "cli/consola.h"
#include "storage/generador_de_claves.h"
#include "storage/texto.h"

namespace arcavo::cli {

namespace {
// The largest --longitud accepted; the error message takes its number from here.
constexpr int longitudMaxima = 4096;
} // namespace

void generar(Contexto& contexto)
{
    int longitud = longitudDeClavePorDefecto;
    if (const auto valor = contexto.orden.valor(QStringLiteral("longitud"))) {
        bool numero = false;
        // Text that is no number, or one too large for an int, leaves numero false; 0 and 4097
        // convert but fail the range.
        longitud = valor->toInt(&numero);
        if (!numero || longitud < 1 || longitud > longitudMaxima)
            throw ErrorDeUso(QStringLiteral("La longitud debe ser un número entero de 1 a %1.").arg(longitudMaxima),
                             contexto.orden.comando);
    }
    // The flag is negated: generarClave is told whether to use symbols, the option asks for none.
    anexarUtf8(contexto.salida, generarClave(longitud, !contexto.orden.bandera(QStringLiteral("sin-simbolos"))));
    contexto.salida += '\n';
}

} // namespace arcavo::cli

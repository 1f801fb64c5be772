/*
 * Reads a new master password twice from a FuenteDeSecretos and returns it once it passes
 * validarClavesDePrimerUso. Both public functions go through leerDosVeces and differ only in their
 * prompts and failure messages. An answer that cannot be read, or a pair that the rules refuse,
 * ends in a Fallo, so a caller that gets a password back can use it without checking it again.
 */
#include "cli/clave_maestra_nueva.h"

#include "cli/consola.h"
#include "cli/secretos.h"
#include "state/validaciones.h"
#include "storage/borrado.h"

namespace arcavo::cli {

namespace {

// Filled by position in the two calls below; all four are QString, so a swapped pair would still
// compile.
struct Preguntas {
    QString clave;
    QString repeticion;
    QString faltaClave;
    QString faltaRepeticion;
};

// Asked twice also when no one types: a slip in a master password nobody
// repeated would lock the vault for good.
QString leerDosVeces(FuenteDeSecretos& secretos, const Preguntas& preguntas)
{
    const std::optional<QString> clave = secretos.leer(preguntas.clave);
    if (!clave)
        throw Fallo(preguntas.faltaClave);
    // Not const, unlike clave, because BorrarAlSalir overwrites it on leaving, also when the check
    // below throws.
    std::optional<QString> repetida = secretos.leer(preguntas.repeticion);
    if (!repetida)
        throw Fallo(preguntas.faltaRepeticion);
    // A copy of its own: nobody else overwrites it.
    BorrarAlSalir borrarRepetida(*repetida);
    if (const std::optional<QString> mensaje = validarClavesDePrimerUso(*clave, *repetida))
        throw Fallo(*mensaje);
    return *clave;
}

} // namespace

QString leerClaveMaestraDePrimerUso(FuenteDeSecretos& secretos)
{
    return leerDosVeces(secretos,
                        {QStringLiteral("Establezca una contraseña maestra: "),
                         QStringLiteral("Escriba nuevamente la contraseña maestra: "),
                         QStringLiteral("No se leyó la contraseña maestra."),
                         QStringLiteral("No se leyó la repetición de la contraseña maestra.")});
}

QString leerNuevaClaveMaestra(FuenteDeSecretos& secretos)
{
    return leerDosVeces(secretos,
                        {QStringLiteral("Nueva contraseña maestra: "),
                         QStringLiteral("Escriba nuevamente la nueva contraseña maestra: "),
                         QStringLiteral("No se leyó la nueva contraseña maestra."),
                         QStringLiteral("No se leyó la repetición de la nueva contraseña maestra.")});
}

} // namespace arcavo::cli

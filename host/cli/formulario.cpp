/*
 * Takes an entry from command-line options to the saved vault. The title and password steps need
 * no open vault and come first; then the fields are written over an entry, and guardar checks the
 * result as a whole before saving. Each check that fails throws Fallo, so nothing after it runs.
 */
#include "cli/formulario.h"

#include "cli/campos.h"
#include "cli/consola.h"
#include "cli/secretos.h"
#include "state/validaciones.h"
#include "storage/borrado.h"
#include "storage/registro.h"

namespace arcavo::cli {

bool cambiaAlgunCampo(const Orden& orden)
{
    // Flags count too, so --clave alone is a change.
    return !orden.valores.isEmpty() || !orden.banderas.isEmpty();
}

void comprobarTituloDado(const Orden& orden)
{
    // A title that was not given passes here; guardar still checks the one the entry ends up with.
    if (const std::optional<QString> titulo = orden.valor(QStringLiteral("titulo")))
        if (const std::optional<QString> mensaje = validarTitulo(*titulo))
            throw Fallo(*mensaje);
}

std::optional<QString> leerClaveDeEntrada(Contexto& contexto)
{
    if (!contexto.orden.bandera(QStringLiteral("clave")))
        return std::nullopt;
    // On a pipe the entry's password is the line after the master password.
    (void)contexto.claveMaestra();
    std::optional<QString> clave = contexto.secretos.leer(QStringLiteral("Contraseña: "));
    if (!clave)
        throw Fallo(QStringLiteral("No se leyó la contraseña de la entrada."));
    // Only a person typing is asked twice.
    if (contexto.secretos.esTerminal()) {
        // On a pipe no second line is read, so a script supplies the entry's password once.
        std::optional<QString> confirmacion = contexto.secretos.leer(QStringLiteral("Confirmación de contraseña: "));
        if (!confirmacion)
            throw Fallo(QStringLiteral("No se leyó la confirmación de la contraseña."));
        // A copy of its own: nobody else overwrites it.
        BorrarAlSalir borrarConfirmacion(*confirmacion);
        if (const std::optional<QString> mensaje = validarClavesDeEntrada(*clave, *confirmacion))
            throw Fallo(*mensaje);
    }
    return clave;
}

// An option that is absent leaves its field as it was, while one given with empty text clears it.
// The password is written last and only when one was read.
void aplicarCampos(const Orden& orden, const std::optional<QString>& clave, Entrada& entrada)
{
    for (const CampoDeEntrada& campo : camposDeEntrada)
        if (const std::optional<QString> valor = orden.valor(campo.opcion))
            entrada.*campo.miembro = *valor;
    if (clave)
        entrada.clave = *clave;
}

void guardar(EstadoGeneral& estado, const Entrada& entrada)
{
    // These look at the finished entry, so a value already stored in it is checked as well as one
    // just given.
    if (const std::optional<QString> mensaje = validarTitulo(entrada.titulo))
        throw Fallo(*mensaje);
    if (const std::optional<QString> mensaje = validarCorreoElectronico(entrada.correoElectronico))
        throw Fallo(*mensaje);
    // Only the identifier is logged, none of the entry's other fields.
    qCDebug(registroArcavo).noquote() << "Guardando entrada... " + entrada.identificador;
    if (const std::optional<QString> mensaje = estado.guardarEntrada(entrada))
        throw Fallo(*mensaje);
}

} // namespace arcavo::cli

#include "cli/formulario.h"

#include "cli/campos.h"
#include "cli/consola.h"
#include "cli/secretos.h"
#include "state/validaciones.h"
#include "storage/registro.h"

namespace arcavo::cli {

namespace {

// The password and its confirmation; only a person typing is asked twice.
void leerClave(Contexto& contexto, Entrada& entrada)
{
    const std::optional<QString> clave = contexto.secretos.leer(QStringLiteral("Contraseña: "));
    if (!clave)
        throw Fallo(QStringLiteral("No se leyó la contraseña de la entrada."));
    if (contexto.secretos.esTerminal()) {
        const std::optional<QString> confirmacion = contexto.secretos.leer(
            QStringLiteral("Confirmación de contraseña: "));
        if (!confirmacion)
            throw Fallo(QStringLiteral("No se leyó la confirmación de la contraseña."));
        if (const std::optional<QString> mensaje = validarClavesDeEntrada(*clave, *confirmacion))
            throw Fallo(*mensaje);
    }
    entrada.clave = *clave;
}

} // namespace

bool cambiaAlgunCampo(const Orden& orden)
{
    return !orden.valores.isEmpty() || !orden.banderas.isEmpty();
}

void comprobarTituloDado(const Orden& orden)
{
    if (const std::optional<QString> titulo = orden.valor(QStringLiteral("titulo")))
        if (const std::optional<QString> mensaje = validarTitulo(*titulo))
            throw Fallo(*mensaje);
}

void aplicarCampos(const Orden& orden, Entrada& entrada)
{
    for (const CampoDeEntrada& campo : camposDeEntrada)
        if (const std::optional<QString> valor = orden.valor(campo.opcion))
            entrada.*campo.miembro = *valor;
}

void guardar(Contexto& contexto, EstadoGeneral& estado, Entrada entrada)
{
    if (const std::optional<QString> mensaje = validarTitulo(entrada.titulo))
        throw Fallo(*mensaje);
    if (contexto.orden.bandera(QStringLiteral("clave")))
        leerClave(contexto, entrada);
    if (const std::optional<QString> mensaje = validarCorreoElectronico(entrada.correoElectronico))
        throw Fallo(*mensaje);
    qCDebug(registroArcavo).noquote() << "Guardando entrada... " + entrada.identificador;
    if (const std::optional<QString> mensaje = estado.guardarEntrada(entrada))
        throw Fallo(*mensaje);
}

} // namespace arcavo::cli

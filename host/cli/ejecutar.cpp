/*
 * Carries one command line through parsing, dispatch and the making of a result. Usage, help and
 * version requests end before a context exists, so they start no session. After that, a command
 * either returns and its context is turned into the result, or throws and the exception decides
 * the exit code and the error text.
 */
#include "cli/ejecutar.h"

#include "cli/comandos.h"
#include "cli/uso.h"
#include "storage/texto.h"

namespace arcavo::cli {

namespace {

QByteArray lineas(const QString& texto)
{
    QByteArray bytes = aUtf8(texto);
    if (!bytes.endsWith('\n'))
        bytes.append('\n');
    return bytes;
}

// Whatever matches no name above goes to editar, so a new command needs its own branch here.
void despachar(Contexto& contexto)
{
    const QString& comando = contexto.orden.comando;
    if (comando == QLatin1String("crear"))
        crear(contexto);
    else if (comando == QLatin1String("listar"))
        listar(contexto);
    else if (comando == QLatin1String("mostrar"))
        mostrar(contexto);
    else if (comando == QLatin1String("agregar"))
        agregar(contexto);
    else if (comando == QLatin1String("importar"))
        importar(contexto);
    else if (comando == QLatin1String("exportar"))
        exportar(contexto);
    else if (comando == QLatin1String("buscar"))
        buscar(contexto);
    else if (comando == QLatin1String("eliminar"))
        eliminar(contexto);
    else if (comando == QLatin1String("combinar"))
        combinar(contexto);
    else if (comando == QLatin1String("reforzar"))
        reforzar(contexto);
    else if (comando == QLatin1String("cambiar-clave"))
        cambiarClave(contexto);
    else if (comando == QLatin1String("generar"))
        generar(contexto);
    else if (comando == QLatin1String("navegador"))
        navegador(contexto);
    else
        editar(contexto);
}

} // namespace

Resultado ejecutar(const QStringList& argumentos, FuenteDeSecretos& secretos, bool liberarMemoria)
{
    Orden orden;
    try {
        orden = analizarArgumentos(argumentos);
    } catch (const ErrorDeUso& error) {
        return {usoIncorrecto, {}, lineas(error.mensaje) + '\n' + aUtf8(textoDeUso(error.comando))};
    }
    if (orden.ayuda)
        return {exito, aUtf8(textoDeUso(orden.comando)), {}};
    if (orden.version)
        return {exito, QByteArray("arcavo-cli " ARCAVO_VERSION "\n"), {}};

    // The context keeps references to the order and the secrets, so both must outlive it.
    Contexto contexto(orden, secretos);
    contexto.liberarSesion = liberarMemoria;
    // Failures after this point go through here: a session that was started has its start-up
    // undone, and the output and warnings gathered so far are dropped, so standard output stays
    // empty.
    auto fallar = [&](int codigo, const QByteArray& mensaje) {
        if (Sesion* sesion = contexto.sesionIniciada())
            sesion->deshacerArranque();
        return Resultado{codigo, {}, mensaje};
    };
    try {
        despachar(contexto);
    } catch (const Fallo& error) {
        // Fallo and ErrorDeUso are both runtime errors, so they must be caught before
        // std::exception, which would otherwise take them and lose their own message and exit
        // code.
        return fallar(fallo, lineas(error.mensaje));
    } catch (const ErrorDeUso& error) {
        return fallar(usoIncorrecto, lineas(error.mensaje) + '\n' + aUtf8(textoDeUso(error.comando)));
    } catch (const std::exception& error) {
        return fallar(fallo, lineas(EstadoGeneral::mensajeDeFallo("ejecutando la orden", error)));
    }
    // The warnings travel in the error field although the code is success. The saved-change flag
    // lets main return 3 instead of 1 when the output cannot be written.
    return {exito, std::move(contexto.salida), std::move(contexto.aviso), contexto.cambioGuardado};
}

} // namespace arcavo::cli

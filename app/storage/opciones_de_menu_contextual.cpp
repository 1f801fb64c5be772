/*
 * Decides which context menu options an element gets and which text a copy option yields. The
 * overloads for Elemento check its kind and its content, then hand over to the overload for that
 * content. Menu building tests a field for emptiness before offering its copy option, while the
 * copy functions look the field up when asked and do not repeat that test. Mismatches end in a
 * debug line and an empty result.
 */
#include "storage/opciones_de_menu_contextual.h"

#include "storage/registro.h"

namespace arcavo {

// The switch has no default, so compilers that check enum switches can point out a newly added
// option; a value outside the enum would give just the prefix and its dot.
QString textoLargoDeOpcion(OpcionDeMenuContextualValor valor)
{
    QString nombre;
    switch (valor) {
    case OpcionDeMenuContextualValor::copiarUsuario: nombre = QStringLiteral("copiarUsuario"); break;
    case OpcionDeMenuContextualValor::copiarClave: nombre = QStringLiteral("copiarClave"); break;
    case OpcionDeMenuContextualValor::copiarCorreo: nombre = QStringLiteral("copiarCorreo"); break;
    case OpcionDeMenuContextualValor::copiarURL: nombre = QStringLiteral("copiarURL"); break;
    case OpcionDeMenuContextualValor::copiarNotas: nombre = QStringLiteral("copiarNotas"); break;
    case OpcionDeMenuContextualValor::editarEntrada: nombre = QStringLiteral("editarEntrada"); break;
    case OpcionDeMenuContextualValor::editarGrupoDeEntradas: nombre = QStringLiteral("editarGrupoDeEntradas"); break;
    case OpcionDeMenuContextualValor::eliminarEntrada: nombre = QStringLiteral("eliminarEntrada"); break;
    }
    return QStringLiteral("OpcionDeMenuContextualValor.") + nombre;
}

QList<OpcionDeMenuContextualValor> opcionesDeMenuContextual(const Entrada& entrada)
{
    QList<OpcionDeMenuContextualValor> opciones;
    if (!entrada.nombreDeUsuario.isEmpty())
        opciones.append(OpcionDeMenuContextualValor::copiarUsuario);
    if (!entrada.clave.isEmpty())
        opciones.append(OpcionDeMenuContextualValor::copiarClave);
    if (!entrada.correoElectronico.isEmpty())
        opciones.append(OpcionDeMenuContextualValor::copiarCorreo);
    if (!entrada.url.isEmpty())
        opciones.append(OpcionDeMenuContextualValor::copiarURL);
    if (!entrada.notas.isEmpty())
        opciones.append(OpcionDeMenuContextualValor::copiarNotas);
    // Added without a condition, so an entry with all its fields empty still gets a menu of one
    // option.
    opciones.append(OpcionDeMenuContextualValor::editarEntrada);
    return opciones;
}

QList<OpcionDeMenuContextualValor> opcionesDeMenuContextual(const GrupoDeEntradas&)
{
    return {OpcionDeMenuContextualValor::editarGrupoDeEntradas};
}

QList<OpcionDeMenuContextualValor> opcionesDeMenuContextual(const Elemento& elemento)
{
    // The kind alone is not enough: the content is dereferenced next, so an entry element without
    // content falls through to the log and the empty list.
    if (elemento.tipo() == ElementoInicialTipo::entrada && elemento.entrada)
        return opcionesDeMenuContextual(*elemento.entrada);
    if (elemento.tipo() == ElementoInicialTipo::grupoDeEntradas && elemento.grupoDeEntradas)
        return opcionesDeMenuContextual(*elemento.grupoDeEntradas);
    qCDebug(registroArcavo).noquote() << "[73593462] Tipo de elemento desconocido: "
            + textoLargoDeTipo(elemento.tipo());
    return {};
}

QString textoParaCopiar(const Entrada& entrada, OpcionDeMenuContextualValor valor)
{
    switch (valor) {
    case OpcionDeMenuContextualValor::copiarUsuario: return entrada.nombreDeUsuario;
    case OpcionDeMenuContextualValor::copiarClave: return entrada.clave;
    case OpcionDeMenuContextualValor::copiarCorreo: return entrada.correoElectronico;
    case OpcionDeMenuContextualValor::copiarURL: return entrada.url;
    case OpcionDeMenuContextualValor::copiarNotas: return entrada.notas;
    // These options have no text to copy; they leave the switch and share the log line and empty
    // return below.
    case OpcionDeMenuContextualValor::editarEntrada:
    case OpcionDeMenuContextualValor::editarGrupoDeEntradas:
    case OpcionDeMenuContextualValor::eliminarEntrada: break;
    }
    qCDebug(registroArcavo).noquote() << "[6720357] Caso inesperado: " + textoLargoDeOpcion(valor);
    return QString();
}

QString textoParaCopiar(const Elemento& elemento, OpcionDeMenuContextualValor valor)
{
    if (elemento.tipo() == ElementoInicialTipo::entrada && elemento.entrada)
        return textoParaCopiar(*elemento.entrada, valor);
    qCDebug(registroArcavo).noquote() << "[73593461] Tipo de elemento inesperado: " + textoLargoDeTipo(elemento.tipo());
    return QString();
}

} // namespace arcavo

/*
 * Merges imported entries into the vault's element list and words the result for the user.
 * agregarImportadas works on a plain list: it indexes what is there, appends the missing groups,
 * then appends the entries that are not there yet, counting as it goes. importar runs that same
 * merge inside a single aplicarCambio call, so groups and entries belong to one change.
 */
#include "transfer/importacion.h"

#include "storage/papelera.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace arcavo {

ResumenDeImportacion agregarImportadas(std::vector<Elemento>& elementos,
                                       const std::vector<EntradaTransferida>& importadas,
                                       const QString& rutaDeDirectorioDeIconos, const std::function<QString()>& sorteo)
{
    ResumenDeImportacion resumen;
    // One set serves the new groups and the new entries, so both draw their identifiers against
    // the same list.
    QSet<QString> enUso = BaseDeDatos::identificadoresEnUso(elementos);

    // From a group's title to its identifier. When several groups have the same title, the first
    // in the list receives the imported entries.
    QHash<QString, QString> grupoPorCamino;
    for (const Elemento& elemento : elementos)
        if (elemento.grupoDeEntradas && !grupoPorCamino.contains(elemento.grupoDeEntradas->titulo))
            grupoPorCamino.insert(elemento.grupoDeEntradas->titulo, elemento.grupoDeEntradas->identificador);

    // The texts of every entry the list holds now (the trash's are on their
    // way out), shared with the records rather than copied.
    QSet<QStringList> presentes;
    for (const Elemento& elemento : elementos)
        if (elemento.entrada && !enPapelera(elemento)) {
            // The field order here must be the same as in the look-up below, because the lists are
            // compared position by position.
            const Entrada& e = *elemento.entrada;
            presentes.insert({e.grupo, e.titulo, e.nombreDeUsuario, e.clave, e.correoElectronico, e.url, e.notas});
        }

    elementos.reserve(elementos.size() + importadas.size());
    // Groups get a pass of their own, so every new group precedes the new entries and the second
    // pass finds an identifier for each path that is not empty.
    for (const EntradaTransferida& importada : importadas) {
        if (importada.grupo.isEmpty() || grupoPorCamino.contains(importada.grupo))
            continue;
        Elemento elemento(ElementoInicialTipo::grupoDeEntradas);
        elemento.grupoDeEntradas = std::make_unique<GrupoDeEntradas>();
        elemento.grupoDeEntradas->identificador = BaseDeDatos::identificadorLibre(enUso, sorteo);
        elemento.grupoDeEntradas->titulo = importada.grupo;
        // Recorded at once, so later entries with the same path reuse this group: three entries in
        // "Banco" make one new group.
        grupoPorCamino.insert(importada.grupo, elemento.grupoDeEntradas->identificador);
        elementos.push_back(std::move(elemento));
        ++resumen.grupos;
    }

    for (const EntradaTransferida& importada : importadas) {
        // An entry without a folder keeps an empty grupo and is not looked up.
        const QString grupo = importada.grupo.isEmpty() ? QString() : grupoPorCamino.value(importada.grupo);
        // Compared by the group's identifier, as the vault's own entries hold it. Entries added in
        // this loop are not put into presentes, so two equal records within one import are both
        // added; only what the list held before counts as a repeat.
        if (presentes.contains({grupo, importada.titulo, importada.nombreDeUsuario, importada.clave,
                                importada.correoElectronico, importada.url, importada.notas})) {
            ++resumen.yaEstaban;
            continue;
        }
        Entrada entrada = BaseDeDatos::nuevaEntrada(enUso, rutaDeDirectorioDeIconos, sorteo);
        entrada.grupo = grupo;
        entrada.titulo = importada.titulo;
        entrada.nombreDeUsuario = importada.nombreDeUsuario;
        entrada.clave = importada.clave;
        entrada.correoElectronico = importada.correoElectronico;
        entrada.url = importada.url;
        entrada.notas = importada.notas;
        elementos.push_back(Elemento::deEntrada(std::move(entrada)));
        ++resumen.entradas;
    }
    return resumen;
}

QString mensajeDeEntradasImportadas(int entradas, int yaEstaban)
{
    // With 3 and 1 this gives "3 entradas importadas, 1 ya estaba"; with 0 and 2, "0 entradas
    // importadas, 2 ya estaban".
    if (yaEstaban > 0)
        return (entradas == 1 ? QStringLiteral("1 entrada importada")
                              : QStringLiteral("%1 entradas importadas").arg(entradas))
            + (yaEstaban == 1 ? QStringLiteral(", 1 ya estaba") : QStringLiteral(", %1 ya estaban").arg(yaEstaban));
    if (entradas == 1)
        return QStringLiteral("Se importó 1 entrada");
    return QStringLiteral("Se importaron %1 entradas").arg(entradas);
}

QString textoDeGrupos(int grupos)
{
    return grupos == 1 ? QStringLiteral("1 grupo") : QStringLiteral("%1 grupos").arg(grupos);
}

ResumenDeImportacion importar(BaseDeDatos& baseDeDatos, const QString& rutaDeDirectorioDeIconos,
                              const std::vector<EntradaTransferida>& importadas)
{
    // Filled by the callback through its reference capture. If aplicarCambio throws, the return is
    // not reached, so the caller gets no counts for a change that failed.
    ResumenDeImportacion resumen;
    baseDeDatos.aplicarCambio(rutaDeDirectorioDeIconos, [&](std::vector<Elemento>& elementos) {
        resumen = agregarImportadas(elementos, importadas, rutaDeDirectorioDeIconos, fuenteDeAleatorios());
    });
    return resumen;
}

} // namespace arcavo

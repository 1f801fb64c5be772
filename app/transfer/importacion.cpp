#include "transfer/importacion.h"

#include <QHash>

namespace arcavo {

ResumenDeImportacion agregarImportadas(std::vector<Elemento>& elementos,
                                       const std::vector<EntradaTransferida>& importadas,
                                       const QString& rutaDeDirectorioDeIconos, const std::function<QString()>& sorteo)
{
    ResumenDeImportacion resumen;
    QSet<QString> enUso = BaseDeDatos::identificadoresEnUso(elementos);

    QHash<QString, QString> grupoPorCamino;
    for (const Elemento& elemento : elementos)
        if (elemento.grupoDeEntradas && !grupoPorCamino.contains(elemento.grupoDeEntradas->titulo))
            grupoPorCamino.insert(elemento.grupoDeEntradas->titulo, elemento.grupoDeEntradas->identificador);

    elementos.reserve(elementos.size() + importadas.size());
    for (const EntradaTransferida& importada : importadas) {
        if (importada.grupo.isEmpty() || grupoPorCamino.contains(importada.grupo))
            continue;
        Elemento elemento(ElementoInicialTipo::grupoDeEntradas);
        elemento.grupoDeEntradas = std::make_unique<GrupoDeEntradas>();
        elemento.grupoDeEntradas->identificador = BaseDeDatos::identificadorLibre(enUso, sorteo);
        elemento.grupoDeEntradas->titulo = importada.grupo;
        grupoPorCamino.insert(importada.grupo, elemento.grupoDeEntradas->identificador);
        elementos.push_back(std::move(elemento));
        ++resumen.grupos;
    }

    for (const EntradaTransferida& importada : importadas) {
        Entrada entrada = BaseDeDatos::nuevaEntrada(enUso, rutaDeDirectorioDeIconos, sorteo);
        if (!importada.grupo.isEmpty())
            entrada.grupo = grupoPorCamino.value(importada.grupo);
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

QString mensajeDeEntradasImportadas(int entradas)
{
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
    ResumenDeImportacion resumen;
    baseDeDatos.aplicarCambio(rutaDeDirectorioDeIconos, [&](std::vector<Elemento>& elementos) {
        resumen = agregarImportadas(elementos, importadas, rutaDeDirectorioDeIconos, fuenteDeAleatorios());
    });
    return resumen;
}

} // namespace arcavo

// The general state's two operations for the browser bridge: the entries a
// page is offered, and a login submitted in the browser saved as any entry.
#include "state/estado_general.h"

#include "navegador/reglas_de_sitio.h"

namespace arcavo {

std::vector<int> EstadoGeneral::entradasParaSitio(const QString& direccionDePagina)
{
    if (!_baseDeDatosActual.inicializada())
        return {};
    if (!_indiceDeSitios.construido())
        _indiceDeSitios.construir(_baseDeDatosActual.elementos());
    return _indiceDeSitios.para(navegador::Origen::dePagina(direccionDePagina));
}

std::optional<QString> EstadoGeneral::guardarDesdeNavegador(const QString& direccionDePagina, const QString& titulo,
                                                            const QString& nombreDeUsuario, const QString& clave)
{
    const navegador::Origen pagina = navegador::Origen::dePagina(direccionDePagina);
    if (!_baseDeDatosActual.inicializada() || !pagina.valido())
        return QStringLiteral("[5732045872] Ocurrió un error");
    const auto& elementos = _baseDeDatosActual.elementos();
    for (int posicion : entradasParaSitio(direccionDePagina)) {
        const Entrada& existente = *elementos[std::size_t(posicion)].entrada;
        if (existente.nombreDeUsuario == nombreDeUsuario) {
            Entrada cambiada = existente.copia();
            cambiada.clave = clave;
            return guardarEntrada(cambiada);
        }
    }
    Entrada nueva = nuevaEntrada();
    nueva.titulo = titulo.trimmed().isEmpty() ? pagina.host : titulo.trimmed();
    nueva.nombreDeUsuario = nombreDeUsuario;
    nueva.clave = clave;
    nueva.url = pagina.texto();
    return guardarEntrada(nueva);
}

} // namespace arcavo

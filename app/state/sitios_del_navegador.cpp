// The general state's operations for the browser bridge: the entries a page
// is offered, a login submitted in the browser saved as any entry, and the
// key that seals the pairs.
#include "state/estado_general.h"

#include "navegador/emparejamientos.h"
#include "navegador/reglas_de_sitio.h"
#include "storage/cifrado.h"
#include "storage/clave_maestra.h"

namespace arcavo {

QByteArray EstadoGeneral::claveDeEmparejamientos() const
{
    if (!_baseDeDatosActual.inicializada())
        return {};
    // The reinforced vault's content key (from Argon2), or the original
    // cipher's key: either way the sealed file is no easier a way to guess
    // the password than the vault file itself.
    const auto bytes = [](const Secreto& secreto) {
        return QByteArray(reinterpret_cast<const char*>(secreto.datos()), qsizetype(secreto.tamano()));
    };
    QByteArray material;
    if (const auto claves = _baseDeDatosActual.copiaDeClaves())
        material = bytes(claves->contenido);
    else
        material = bytes(claveYVector(claveMaestra).clave);
    QByteArray clave = navegador::claveDeEmparejamientos(material);
    material.fill('\0');
    return clave;
}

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

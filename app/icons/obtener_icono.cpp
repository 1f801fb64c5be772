#include "icons/obtener_icono.h"

#include "icons/direccion_de_sitio.h"
#include "storage/entrada.h"

namespace arcavo {

std::unique_ptr<IconoDeEntrada> obtenerIconoDesdeURL(const QString& directorio, const QString& direccion)
{
    return IconoDeEntrada::conTarea(directorio, _asegurarURI(direccion));
}

IconoDeEntrada& icono(Entrada& entrada)
{
    if (entrada.url.isEmpty()) {
        // Its look never changes, so one object serves every entry without an address.
        static IconoDeEntrada* const llave = new IconoDeEntrada;
        return *llave;
    }
    if (!entrada.iconoEnCache)
        entrada.iconoEnCache = obtenerIconoDesdeURL(entrada.rutaDeDirectorioDeIconos(), entrada.url);
    // Only this function fills iconoEnCache, always with an IconoDeEntrada.
    return static_cast<IconoDeEntrada&>(*entrada.iconoEnCache);
}

} // namespace arcavo

#include "icons/obtener_icono.h"

#include "icons/direccion_de_sitio.h"
#include "storage/entrada.h"

namespace arcavo {

namespace {
bool iconosActivos = true;
} // namespace

std::unique_ptr<IconoDeEntrada> obtenerIconoDesdeURL(const QString& directorio, const QString& direccion)
{
    return IconoDeEntrada::conTarea(directorio, _asegurarURI(direccion));
}

IconoDeEntrada& icono(Entrada& entrada)
{
    // Its look never changes, so one object serves every entry without an
    // address, and every entry while site icons are off.
    static IconoDeEntrada* const llave = new IconoDeEntrada;
    if (entrada.url.isEmpty() || !iconosActivos)
        return *llave;
    if (!entrada.iconoEnCache)
        entrada.iconoEnCache = obtenerIconoDesdeURL(entrada.rutaDeDirectorioDeIconos(), entrada.url);
    // Only this function fills iconoEnCache, always with an IconoDeEntrada.
    return static_cast<IconoDeEntrada&>(*entrada.iconoEnCache);
}

void ponerIconosDeSitios(bool activos)
{
    iconosActivos = activos;
}

bool iconosDeSitios()
{
    return iconosActivos;
}

} // namespace arcavo

#include "navegador/reglas_de_sitio.h"

#ifdef ARCAVO_CON_PSL
#include <libpsl.h>
#endif

namespace arcavo::navegador {

namespace {

#ifdef ARCAVO_CON_PSL
// The system's list when there is one (Debian's publicsuffix, kept up to
// date by the distribution), else the copy built into libpsl. Loaded once,
// never freed: the process keeps it for its whole run.
const psl_ctx_t* lista()
{
    static const psl_ctx_t* const cargada = [] {
        const psl_ctx_t* ultima = psl_latest(nullptr);
        return ultima ? ultima : psl_builtin();
    }();
    return cargada;
}
#endif

} // namespace

bool hayListaDeSufijos()
{
#ifdef ARCAVO_CON_PSL
    return lista() != nullptr;
#else
    return false;
#endif
}

QString dominioRegistrable(const QString& host)
{
#ifdef ARCAVO_CON_PSL
    Origen origen;
    origen.host = host;
    if (host.isEmpty() || origen.esDireccionIp() || !lista())
        return {};
    const QByteArray nombre = host.toUtf8();
    const char* dominio = psl_registrable_domain(lista(), nombre.constData());
    return dominio ? QString::fromUtf8(dominio) : QString();
#else
    Q_UNUSED(host);
    return {};
#endif
}

bool ofrecer(const Origen& entrada, const Origen& pagina)
{
    if (!entrada.valido() || !pagina.valido())
        return false;
    if (entrada.esquema != pagina.esquema || entrada.puerto != pagina.puerto)
        return false;
    if (entrada.host == pagina.host)
        return true;
    // A subdomain of the entry's host, only when that host is the page's
    // registrable domain: never by comparing the end of the texts.
    return dominioRegistrable(pagina.host) == entrada.host;
}

} // namespace arcavo::navegador

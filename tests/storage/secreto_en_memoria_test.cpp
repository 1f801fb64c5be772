// Key material lies where the system neither swaps it out nor writes it into
// a core dump: OpenSSL's secure heap, locked (mlock) and marked
// MADV_DONTDUMP. Read back from the mapping's flags in /proc/self/smaps.
#include "storage/cifrado.h"
#include "storage/secreto.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace arcavo;

namespace {

// The VmFlags of the mapping that holds the address; empty when none does.
QStringList banderasDelMapeo(const void* direccion)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const auto dentro = quintptr(direccion);
    bool esEste = false;
    for (QByteArray linea = smaps.readLine(); !linea.isEmpty(); linea = smaps.readLine()) {
        const qsizetype guion = linea.indexOf('-');
        const qsizetype espacio = linea.indexOf(' ');
        bool desdeOk = false;
        bool hastaOk = false;
        const quintptr desde = linea.left(guion).toULongLong(&desdeOk, 16);
        const quintptr hasta = linea.mid(guion + 1, espacio - guion - 1).toULongLong(&hastaOk, 16);
        if (guion > 0 && espacio > guion && desdeOk && hastaOk)
            esEste = desde <= dentro && dentro < hasta;
        else if (esEste && linea.startsWith("VmFlags:"))
            return QString::fromLatin1(linea.mid(8)).split(u' ', Qt::SkipEmptyParts);
    }
    return {};
}

} // namespace

TEST(SecretoEnMemoria, KeyMaterialIsLockedAndLeftOutOfCoreDumps)
{
    const Secreto clave(32);
    const ClaveYVector derivados = claveYVector(QStringLiteral("una contraseña"));
    struct Caso {
        const char* nombre;
        const unsigned char* datos;
    } casos[] = {
        {"a key of the reinforced format", clave.datos()},
        {"the key of the original format", derivados.clave.datos()},
        {"the counter block of the original format", derivados.vector.datos()},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QStringList banderas = banderasDelMapeo(caso.datos);
        ASSERT_FALSE(banderas.isEmpty());
        EXPECT_TRUE(banderas.contains(QStringLiteral("dd"))) << banderas.join(u' ').toStdString();
#ifndef __SANITIZE_ADDRESS__
        // Locked unless the limit on locked memory is below the secure heap
        // (64 KiB and its guard pages). AddressSanitizer ignores mlock.
        struct rlimit limite {};
        if (getrlimit(RLIMIT_MEMLOCK, &limite) == 0 && limite.rlim_cur >= 128 * 1024) {
            EXPECT_TRUE(banderas.contains(QStringLiteral("lo"))) << banderas.join(u' ').toStdString();
        }
#endif
    }
}

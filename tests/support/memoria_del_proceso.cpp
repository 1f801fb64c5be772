/*
 * Searches the process's own heap and anonymous memory for byte strings without creating clear
 * copies of them. Oculto turns a masked text into masked needles; buscarEnMemoria lists the
 * mappings, reads each in slices through /proc/self/mem and compares masked bytes. Findings stay
 * in a separately mapped area until the scan ends and only then become ordinary objects.
 */
#include "memoria_del_proceso.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace arcavo::pruebas {

namespace {

constexpr std::size_t tramo = std::size_t(1) << 20;
constexpr std::size_t mayorMapeoLeido = std::size_t(1) << 30;
constexpr std::size_t espacioParaMaps = std::size_t(1) << 20;
constexpr std::size_t maximoDeHallazgos = 4096;

// A finding as the scan records it, in memory of its own: the scan makes no
// allocation on the heap, which would reuse, and so overwrite, the freed
// blocks it is looking at.
struct HallazgoCrudo {
    std::size_t aguja;
    quintptr direccion;
    std::size_t linea; // offset of its mapping's line in the maps text
};

// Whether a line of /proc/self/maps is the heap or an anonymous writable
// mapping: where malloc, Qt and the sanitizers keep what the program
// allocated. Gives its bounds.
bool esMapeoDeDatos(const char* linea, quintptr& inicio, quintptr& fin)
{
    unsigned long desde = 0;
    unsigned long hasta = 0;
    char permisos[5] = {};
    int resto = 0;
    // %n stores the offset where the mapping's name starts and is not counted in the result, so 3
    // means that both bounds and the permissions were read.
    if (std::sscanf(linea, "%lx-%lx %4s %*s %*s %*s %n", &desde, &hasta, permisos, &resto) < 3)
        return false;
    if (permisos[0] != 'r' || permisos[1] != 'w')
        return false;
    const char* nombre = resto > 0 ? linea + resto : "";
    // Any other name, such as [stack] or a library's path, rules the mapping out.
    if (*nombre != '\0' && std::strcmp(nombre, "[heap]") != 0)
        return false;
    if (hasta - desde > mayorMapeoLeido)
        return false;
    inicio = quintptr(desde);
    fin = quintptr(hasta);
    return true;
}

bool coincideEnmascarada(const unsigned char* p, const std::vector<unsigned char>& aguja)
{
    // Starts at 1 because the caller's memchr has already matched byte 0. The caller also makes
    // sure that the whole needle fits in what was read.
    for (std::size_t j = 1; j < aguja.size(); ++j)
        if ((p[j] ^ mascaraDeByte) != aguja[j])
            return false;
    return true;
}

} // namespace

QString Oculto::revelar() const
{
    // Sized once for the text and its mark, so no reallocation leaves a clear copy behind in a
    // freed block.
    QString texto(qsizetype(longitud + 1), Qt::Uninitialized);
    char16_t* destino = reinterpret_cast<char16_t*>(texto.data());
    for (std::size_t i = 0; i < longitud; ++i)
        destino[i] = char16_t(unidades[i] ^ mascaraDeUnidad);
    destino[longitud] = marca;
    return texto;
}

std::vector<unsigned char> Oculto::utf16Enmascarado() const
{
    std::vector<unsigned char> bytes;
    // Low byte first. 'a' is 0x0061 and gives 0x61 ^ 0xA5 = 0xC4, then 0x00 ^ 0xA5 = 0xA5. Each
    // unit is masked again as it is stored, so the vector never holds clear text.
    const auto anadir = [&](char16_t u) {
        bytes.push_back((u & 0xFF) ^ mascaraDeByte);
        bytes.push_back((u >> 8) ^ mascaraDeByte);
    };
    for (std::size_t i = 0; i < longitud; ++i)
        anadir(char16_t(unidades[i] ^ mascaraDeUnidad));
    anadir(marca);
    return bytes;
}

std::vector<unsigned char> Oculto::utf8Enmascarado() const
{
    std::vector<unsigned char> bytes;
    // Three bytes are enough because the texts hold no surrogate pairs. 'ñ', 0xF1, encodes as C3
    // B1 and is stored as 66 14.
    const auto anadir = [&](char16_t u) {
        if (u < 0x80) {
            bytes.push_back(u ^ mascaraDeByte);
        } else if (u < 0x800) {
            bytes.push_back((0xC0 | (u >> 6)) ^ mascaraDeByte);
            bytes.push_back((0x80 | (u & 0x3F)) ^ mascaraDeByte);
        } else {
            bytes.push_back((0xE0 | (u >> 12)) ^ mascaraDeByte);
            bytes.push_back((0x80 | ((u >> 6) & 0x3F)) ^ mascaraDeByte);
            bytes.push_back((0x80 | (u & 0x3F)) ^ mascaraDeByte);
        }
    };
    for (std::size_t i = 0; i < longitud; ++i)
        anadir(char16_t(unidades[i] ^ mascaraDeUnidad));
    anadir(marca);
    return bytes;
}

void borrarTextoPropio(QString& texto)
{
    // data() detaches a shared string, and the wipe would then hit a new copy and leave the
    // original; hence the need for a sole owner. explicit_bzero is not optimized away as a plain
    // memset before a release may be.
    if (!texto.isEmpty())
        explicit_bzero(texto.data(), std::size_t(texto.size()) * sizeof(QChar));
    texto = QString();
}

Exploracion buscarEnMemoria(const std::vector<std::vector<unsigned char>>& agujas)
{
    Exploracion exploracion;
    // The longest needle's length, read beyond each slice so that a match crossing the border is
    // seen whole.
    std::size_t solape = 0;
    for (const auto& aguja : agujas)
        solape = std::max(solape, aguja.size());
    // Outside the heap and skipped by the scan: the maps text, the findings
    // and the copies of what was read, all given back to the system after.
    const std::size_t lectura = tramo + solape;
    const std::size_t capacidad = espacioParaMaps + maximoDeHallazgos * sizeof(HallazgoCrudo) + lectura;
    // If this fails, the result has bytesLeidos at 0, which tells it apart from a scan that found
    // nothing.
    void* mapa = ::mmap(nullptr, capacidad, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapa == MAP_FAILED)
        return exploracion;
    char* maps = static_cast<char*>(mapa);
    auto* crudos = reinterpret_cast<HallazgoCrudo*>(maps + espacioParaMaps);
    auto* bufer = reinterpret_cast<unsigned char*>(crudos + maximoDeHallazgos);
    std::size_t hallados = 0;
    const auto propio = reinterpret_cast<quintptr>(mapa);

    std::size_t longitudDeMaps = 0;
    if (const int descriptor = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC); descriptor >= 0) {
        for (ssize_t n; longitudDeMaps + 1 < espacioParaMaps
             && (n = ::read(descriptor, maps + longitudDeMaps, espacioParaMaps - 1 - longitudDeMaps)) > 0;)
            longitudDeMaps += std::size_t(n);
        ::close(descriptor);
    }
    // Makes each line a C string, which the strlen steps below and the final conversion of the
    // findings rely on.
    for (std::size_t i = 0; i < longitudDeMaps; ++i)
        if (maps[i] == '\n')
            maps[i] = '\0';

    const int memoria = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    for (std::size_t linea = 0; memoria >= 0 && linea < longitudDeMaps; linea += std::strlen(maps + linea) + 1) {
        quintptr inicio = 0;
        quintptr fin = 0;
        // The scan's own area holds copies of what it read and would be reported as findings.
        if (!esMapeoDeDatos(maps + linea, inicio, fin) || (inicio <= propio && propio < fin))
            continue;
        for (quintptr desde = inicio; desde < fin; desde += tramo) {
            const std::size_t pedido = std::min<std::size_t>(lectura, fin - desde);
            const ssize_t leidos = ::pread(memoria, bufer, pedido, off_t(desde));
            // An unreadable page makes pread fail instead of raising a signal; the rest of that
            // mapping is then left out.
            if (leidos <= 0)
                break;
            // Matches that start in the overlap belong to the next slice.
            const std::size_t inicios = std::min<std::size_t>(std::size_t(leidos), tramo);
            // Counts each byte once, since the overlap is counted with the next slice.
            exploracion.bytesLeidos += inicios;
            for (std::size_t a = 0; a < agujas.size(); ++a) {
                const auto& aguja = agujas[a];
                // Also keeps the subtraction below from wrapping around.
                if (aguja.empty() || std::size_t(leidos) < aguja.size())
                    continue;
                const int primero = aguja[0] ^ mascaraDeByte;
                // One past the last start where the needle still fits: with 100 bytes read and a
                // needle of 10, starts 0 to 90 are tried and this is 91.
                const std::size_t ultimo = std::min(inicios, std::size_t(leidos) - aguja.size() + 1);
                for (std::size_t i = 0; i < ultimo;) {
                    const void* hallado = std::memchr(bufer + i, primero, ultimo - i);
                    if (!hallado)
                        break;
                    i = std::size_t(static_cast<const unsigned char*>(hallado) - bufer);
                    // Once the table is full, further matches are dropped while the scan goes on.
                    if (coincideEnmascarada(bufer + i, aguja) && hallados < maximoDeHallazgos)
                        crudos[hallados++] = {a, desde + i, linea};
                    // Advances by one byte, not by the needle's length, so overlapping matches are
                    // found too.
                    ++i;
                }
            }
        }
    }
    if (memoria >= 0)
        ::close(memoria);
    // The heap may be used again now that the scan is over. This has to come before munmap, as the
    // records and the mapping lines lie in that area.
    for (std::size_t i = 0; i < hallados; ++i)
        exploracion.hallazgos.push_back(
            {crudos[i].aguja, crudos[i].direccion, QString::fromLatin1(maps + crudos[i].linea)});
    ::munmap(mapa, capacidad);
    return exploracion;
}

} // namespace arcavo::pruebas

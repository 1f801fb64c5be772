#include "cli/memoria.h"

#if defined(__GLIBC__) && defined(Q_OS_LINUX)
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace arcavo::cli {

#if defined(__GLIBC__) && defined(Q_OS_LINUX)

namespace {

constexpr std::uintptr_t paginaGrande = std::uintptr_t(2) << 20;

// The decrypted text, simdjson's structural index (4 bytes per byte of text,
// mostly untouched) and string buffer, the records' UTF-16 texts, and the
// encoded and encrypted copies a save makes: listar and agregar on 100,000
// entries need between 8 and 10 times the file's size of heap, of which
// about 5 are touched. Address space that is never touched costs nothing.
constexpr qint64 factorDeReserva = 12;
constexpr qint64 reservaMinima = qint64(32) << 20;

} // namespace

void prepararMemoriaParaBoveda(qint64 bytesDelArchivo)
{
    if (bytesDelArchivo <= 0)
        return;
    const qint64 reserva = reservaMinima + factorDeReserva * bytesDelArchivo;
    if (reserva > INT_MAX)
        return;
    // Everything comes from the one heap, also the large buffers that would
    // otherwise get mappings of their own without huge pages; a heap that is
    // never trimmed keeps the marked region for the whole process.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);

    // One allocation larger than the free top of the heap makes glibc grow
    // the heap by it plus the top pad: the whole reserve in one step.
    const std::size_t libre = mallinfo2().keepcost;
    mallopt(M_TOP_PAD, int(reserva));
    void* bloque = std::malloc(libre + 4096);
    mallopt(M_TOP_PAD, 128 * 1024); // glibc's default, for any later growth
    if (!bloque)
        return;
    const auto inicio = (reinterpret_cast<std::uintptr_t>(bloque) + paginaGrande - 1) & ~(paginaGrande - 1);
    std::free(bloque);
    const auto fin = reinterpret_cast<std::uintptr_t>(::sbrk(0)) & ~(paginaGrande - 1);
    if (fin > inicio)
        ::madvise(reinterpret_cast<void*>(inicio), fin - inicio, MADV_HUGEPAGE);
}

#else

void prepararMemoriaParaBoveda(qint64)
{
}

#endif

} // namespace arcavo::cli

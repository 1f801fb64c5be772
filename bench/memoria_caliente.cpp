/*
 * Tunes malloc process-wide through mallopt.
 */
#include "memoria_caliente.h"

#include <malloc.h>

namespace arcavo::bench {

void conservarMemoriaLiberada()
{
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    // Free memory atop the heap stays mapped up to 512 MiB.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
}

} // namespace arcavo::bench

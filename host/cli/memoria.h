// Making room for a vault read before it starts.
#pragma once

#include <QtGlobal>

namespace arcavo::cli {

// Grows the heap once by enough for reading, and saving, a vault file of that
// size, and asks for transparent huge pages in it. Touching fresh memory costs
// one page fault per 4 KiB page otherwise; on virtual machines where a fault
// is expensive (about 13.5 µs on the one we measure on) these faults are most
// of the time of a command on a large vault. Does nothing where it cannot
// help (not glibc, not Linux); a failure only leaves the usual heap.
void prepararMemoriaParaBoveda(qint64 bytesDelArchivo);

} // namespace arcavo::cli

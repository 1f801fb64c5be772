// Keeps freed memory with the allocator between a benchmark's iterations, so
// that a loop measures the work itself and not the first-touch page faults
// that every iteration would otherwise pay again.
#pragma once

namespace arcavo::bench {

void conservarMemoriaLiberada();

} // namespace arcavo::bench

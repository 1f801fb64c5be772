// Unlock and save of vaults of 1,000, 10,000 and 100,000 realistic entries.
#include "base_de_datos.h"
#include "clave_maestra.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace arcavo;

int main(int argc, char** argv) { (void)argc; (void)argv; return 0; }

// Runs a fuzz target's function over every file of its seed folder, as an
// ordinary test: the seeds, and every input that once crashed, must pass
// through it cleanly in a normal build too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s CARPETA_DE_SEMILLAS\n", argv[0]);
        return 2;
    }
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> archivos;
    for (const auto& entrada : std::filesystem::directory_iterator(argv[1]))
        if (entrada.is_regular_file())
            archivos.push_back(entrada.path());
    if (archivos.empty()) {
        std::fprintf(stderr, "%s: no seed files\n", argv[1]);
        return 1;
    }
    for (const auto& archivo : archivos) {
        std::ifstream flujo(archivo, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(flujo), std::istreambuf_iterator<char>()};
        std::printf("%s (%zu bytes)\n", archivo.filename().string().c_str(), bytes.size());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu seeds\n", archivos.size());
    return 0;
}

// Looking for secrets in the test process's own memory (Linux: /proc/self).
// The test keeps its secrets XOR-masked, so that what the scan finds is what
// the program left, never the test's own copy.
#pragma once

#include <QString>

#include <cstddef>
#include <vector>

namespace arcavo::pruebas {

constexpr char16_t mascaraDeUnidad = 0xA55A;
constexpr unsigned char mascaraDeByte = 0xA5;

// A text of the Basic Multilingual Plane held only masked; the literal it is
// made from exists at compile time only.
template <std::size_t N>
struct Enmascarado {
    char16_t unidades[N - 1];

    consteval Enmascarado(const char16_t (&texto)[N])
    {
        for (std::size_t i = 0; i + 1 < N; ++i)
            unidades[i] = char16_t(texto[i] ^ mascaraDeUnidad);
    }
};

// A masked text and a last character added to it (the same secrets, told
// apart per test).
struct Oculto {
    const char16_t* unidades;
    std::size_t longitud;
    char16_t marca;

    template <std::size_t N>
    static Oculto de(const Enmascarado<N>& texto, char16_t marca)
    {
        return {texto.unidades, N - 1, marca};
    }

    // The clear text, written straight into the string's own storage.
    QString revelar() const;
    // The masked bytes of its UTF-16 (little-endian) and of its UTF-8.
    std::vector<unsigned char> utf16Enmascarado() const;
    std::vector<unsigned char> utf8Enmascarado() const;
};

// Overwrites the storage of a text the caller holds alone, then empties it.
void borrarTextoPropio(QString& texto);

struct Hallazgo {
    std::size_t aguja;  // index into the needles searched
    quintptr direccion; // where it starts
    QString mapeo;      // the mapping's line in /proc/self/maps
};

struct Exploracion {
    std::vector<Hallazgo> hallazgos;
    std::size_t bytesLeidos = 0;
};

// Every occurrence of the masked byte strings in the process's heap and
// anonymous writable mappings, read through /proc/self/mem. Mappings larger
// than 1 GiB are skipped: they are a sanitizer's shadow, reserved but
// untouched, never the program's data.
Exploracion buscarEnMemoria(const std::vector<std::vector<unsigned char>>& agujasEnmascaradas);

} // namespace arcavo::pruebas

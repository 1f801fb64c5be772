// What the fuzz targets share: a Qt application object, the development log
// kept quiet, and a scratch folder in memory when the machine has one.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace arcavo::fuzz {

// Once per process, from LLVMFuzzerInitialize.
void iniciar(int* argc, char*** argv);

// A folder for the files a target reads; lives until the process ends.
const QString& carpeta();

inline QByteArray bytesDe(const uint8_t* datos, size_t tamano)
{
    return QByteArray(reinterpret_cast<const char*>(datos), qsizetype(tamano));
}

} // namespace arcavo::fuzz

/*
 * Enforces the import bounds at both ends of a read: the byte count while a file is loaded, and
 * the length of each text once entries exist. A breach leaves as an ErrorDeImportacion, so a
 * normal return means the bound held.
 */
#include "transfer/limites_de_importacion.h"

namespace arcavo {

static_assert(longitudMaximaDeValor == 1'000'000, "the message names the limit in words");

void comprobarTamanoDeImportacion(qint64 bytes)
{
    if (bytes > tamanoMaximoDeImportacion)
        throw ErrorDeImportacion(QStringLiteral("El archivo ocupa más de %1 MiB, demasiado para una exportación de "
                                                "contraseñas.")
                                     .arg(tamanoMaximoDeImportacion >> 20));
}

QByteArray leerParaImportar(QIODevice& archivo)
{
    if (!archivo.isSequential()) {
        comprobarTamanoDeImportacion(archivo.size());
        QByteArray bytes = archivo.readAll();
        comprobarTamanoDeImportacion(bytes.size()); // it may have grown since
        return bytes;
    }
    // Read straight into the buffer, which doubles as it fills, up to one
    // byte past the limit.
    QByteArray bytes(qsizetype(1) << 20, Qt::Uninitialized);
    qsizetype leidos = 0;
    // The buffer grows from 1 MiB by doubling to 256 MiB, then by a single byte. It is enlarged
    // before the read, because asking for 0 bytes would return 0 and pass for the end. If that
    // extra byte arrives, leidos is 256 MiB + 1 and the check throws.
    for (;;) {
        if (leidos == bytes.size())
            bytes.resize(qMin(2 * bytes.size(), qsizetype(tamanoMaximoDeImportacion) + 1));
        const qint64 n = archivo.read(bytes.data() + leidos, bytes.size() - leidos);
        if (n <= 0)
            break;
        leidos += qsizetype(n);
        comprobarTamanoDeImportacion(leidos);
    }
    // Cuts off the uninitialized tail that no read filled.
    bytes.truncate(leidos);
    return bytes;
}

void comprobarLongitudDeValores(const std::vector<EntradaTransferida>& entradas)
{
    for (std::size_t i = 0; i < entradas.size(); ++i) {
        const EntradaTransferida& e = entradas[i];
        for (const QString* valor :
             {&e.grupo, &e.titulo, &e.nombreDeUsuario, &e.clave, &e.correoElectronico, &e.url, &e.notas})
            if (valor->size() > longitudMaximaDeValor)
                throw ErrorDeImportacion(
                    QStringLiteral("El archivo tiene un texto de más de un millón de caracteres (entrada %1).")
                        .arg(i + 1));
    }
}

} // namespace arcavo

/*
 * Overwrites the memory of strings and byte arrays before it is freed. Both borrar overloads wipe
 * the whole Qt block, but only while no other object shares it. The copy helpers therefore make
 * blocks of their own.
 */
#include "storage/borrado.h"

#include <openssl/crypto.h>

#include <cstring>

namespace arcavo {

namespace {

// The whole block of data that no one else holds, from its first byte to the
// end of its capacity.
template <typename Texto>
void borrarBloque(Texto& texto)
{
    auto& datos = texto.data_ptr();
    // Text without an allocated header, such as a literal, also counts as shared and is not
    // written to.
    if (datos.isShared())
        return;
    using Unidad = std::remove_pointer_t<decltype(datos.data())>;
    // Text cut from the front can leave old characters before data(), and the capacity counts that
    // space too.
    Unidad* inicio = datos.data() - datos.freeSpaceAtBegin();
    borrarMemoria(inicio, std::size_t(datos.constAllocatedCapacity()) * sizeof(Unidad));
}

} // namespace

void borrarMemoria(void* datos, std::size_t bytes)
{
    if (datos && bytes)
        OPENSSL_cleanse(datos, bytes);
}

void borrar(QString& texto)
{
    borrarBloque(texto);
    texto = QString();
}

void borrar(QByteArray& bytes)
{
    borrarBloque(bytes);
    bytes = QByteArray();
}

QString copiaPropia(const QString& texto)
{
    // The copy below would turn null into empty.
    if (texto.isNull())
        return QString();
    return QString(texto.constData(), texto.size());
}

std::shared_ptr<const QString> copiaQueSeBorra(const QString& texto)
{
    return std::shared_ptr<const QString>(new QString(copiaPropia(texto)), [](const QString* copia) {
        borrar(*const_cast<QString*>(copia));
        delete copia;
    });
}

void reservarBorrando(QByteArray& bytes, qsizetype capacidad)
{
    if (capacidad <= bytes.capacity() && !bytes.data_ptr().isShared())
        return;
    // A plain reserve could move the bytes and free the old block unwiped.
    QByteArray nuevo;
    nuevo.reserve(capacidad);
    nuevo.resize(bytes.size());
    std::memcpy(nuevo.data(), bytes.constData(), size_t(bytes.size()));
    borrar(bytes);
    bytes = std::move(nuevo);
}

} // namespace arcavo

#include "storage/textos_en_bloque.h"
#include "storage/borrado.h"

namespace arcavo {

namespace {

// 64 KiB: a few hundred entries' texts, and still below the size at which
// glibc maps a block of its own.
constexpr qsizetype unidadesPorBloque = 32 * 1024;
// A longer text gets an allocation of its own rather than a block's tail.
constexpr qsizetype maximoEnBloque = 2 * 1024;

} // namespace

// Stateless: every text is whole. A leading byte-order mark is dropped, as
// QString::fromUtf8 drops it.
TextosEnBloque::TextosEnBloque() : _decodificador(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless)
{
}

TextosEnBloque::~TextosEnBloque()
{
    for (QString& bloque : _bloques)
        borrar(bloque);
}

QString TextosEnBloque::texto(std::string_view utf8)
{
    const auto unidades = qsizetype(utf8.size());
    // No UTF-8 sequence decodes to more UTF-16 units than it has bytes.
    if (unidades == 0 || unidades >= maximoEnBloque)
        return QString::fromUtf8(utf8.data(), unidades);
    // The terminating null keeps utf16() a C string, as for any QString.
    if (_restantes < unidades + 1)
        _nuevoBloque();
    auto* inicio = reinterpret_cast<QChar*>(_libre);
    QChar* fin = _decodificador.appendToBuffer(inicio, QByteArrayView(utf8.data(), unidades));
    *fin = QChar(0);
    const qsizetype longitud = fin - inicio;
    QString::DataPointer& bloque = _bloques.back().data_ptr();
    bloque.d_ptr()->ref();
    QString parte(QString::DataPointer(bloque.d_ptr(), _libre, longitud));
    _libre += longitud + 1;
    _restantes -= longitud + 1;
    return parte;
}

void TextosEnBloque::_nuevoBloque()
{
    // Left uninitialised: only what the texts take is ever touched.
    _bloques.emplace_back(unidadesPorBloque, Qt::Uninitialized);
    _libre = _bloques.back().data_ptr().data();
    _restantes = unidadesPorBloque;
}

} // namespace arcavo

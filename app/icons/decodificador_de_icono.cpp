#include "icons/decodificador_de_icono.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <cmath>

namespace arcavo {

namespace {

constexpr char firmaPng[] = "\x89PNG\r\n\x1a\n";
constexpr char firmaIco[] = "\0\0\1\0";

bool empiezaCon(const QByteArray& cuerpo, const char* firma, qsizetype largo)
{
    return cuerpo.size() >= largo && std::equal(firma, firma + largo, cuerpo.constData());
}

bool tamanoAceptable(const QSize& tamano)
{
    if (tamano.width() <= 0 || tamano.height() <= 0)
        return false;
    if (tamano.width() > ladoMaximoDeIcono || tamano.height() > ladoMaximoDeIcono)
        return false;
    return tamano.width() <= proporcionMaximaDeIcono * tamano.height()
        && tamano.height() <= proporcionMaximaDeIcono * tamano.width();
}

// An ICO entry may hold a whole PNG whose own header, not the ICO directory,
// gives the size the decoder allocates; every such entry is checked first.
bool pngsDentroDelIcoAceptables(const QByteArray& cuerpo)
{
    const auto* datos = reinterpret_cast<const uchar*>(cuerpo.constData());
    const qsizetype largo = cuerpo.size();
    if (largo < 6)
        return false;
    const int entradas = qFromLittleEndian<quint16>(datos + 4);
    for (int i = 0; i < entradas; ++i) {
        const qsizetype entrada = 6 + qsizetype(i) * 16;
        if (entrada + 16 > largo)
            return false;
        const quint32 inicio = qFromLittleEndian<quint32>(datos + entrada + 12);
        // Signature (8), IHDR length and tag (8), width and height (8).
        if (qsizetype(inicio) > largo - 24)
            continue; // too short to be a PNG; the ICO reader refuses it on its own
        if (!std::equal(firmaPng, firmaPng + 8, cuerpo.constData() + inicio))
            continue;
        const quint32 ancho = qFromBigEndian<quint32>(datos + inicio + 16);
        const quint32 alto = qFromBigEndian<quint32>(datos + inicio + 20);
        if (ancho > quint32(ladoMaximoDeIcono) || alto > quint32(ladoMaximoDeIcono)
            || !tamanoAceptable(QSize(int(ancho), int(alto))))
            return false;
    }
    return true;
}

} // namespace

QSize tamanoDibujado(const QSize& original, int anchoLogico)
{
    if (original.width() <= 0 || original.height() <= 0)
        return {};
    return QSize(anchoLogico, qMax(1, qRound(qreal(anchoLogico) * original.height() / original.width())));
}

QImage decodificarIcono(const QByteArray& cuerpo, int anchoLogico, qreal proporcion)
{
    QByteArray formato;
    if (empiezaCon(cuerpo, firmaPng, 8))
        formato = "png";
    else if (empiezaCon(cuerpo, firmaIco, 4) && pngsDentroDelIcoAceptables(cuerpo))
        formato = "ico";
    else
        return {};

    QByteArray copia = cuerpo; // shares the data; QBuffer wants a non-const array
    QBuffer dispositivo(&copia);
    dispositivo.open(QIODevice::ReadOnly);
    QImageReader lector(&dispositivo, formato);
    // Only the plugin named above reads the bytes, whatever they resemble.
    lector.setAutoDetectImageFormat(false);
    lector.setDecideFormatFromContent(false);
    const QSize original = lector.size();
    if (!tamanoAceptable(original))
        return {};
    const qreal escala = qBound(1.0, proporcion, 4.0);
    const QSize logico = tamanoDibujado(original, anchoLogico);
    const QSize destino(qMax(1, int(std::ceil(logico.width() * escala))),
                        qMax(1, int(std::ceil(logico.height() * escala))));
    lector.setScaledSize(destino);
    lector.setQuality(100); // smooth scaling where the plugin scales
    QImage imagen = lector.read();
    if (imagen.isNull())
        return {};
    // A plugin that ignored the scaled size, or an ICO entry other than the
    // one measured, must still leave only an image of the drawn size.
    if (imagen.size() != destino)
        imagen = imagen.scaled(destino, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    imagen.setDevicePixelRatio(escala);
    return imagen;
}

} // namespace arcavo

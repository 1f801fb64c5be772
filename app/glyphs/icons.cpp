/*
 * Draws icons as text: each icon is one character of a font loaded from the program's resources.
 * The family name is found once, on first use, and every later font is built from it.
 */
#include "glyphs/icons.h"

#include <QFontDatabase>
#include <QPainter>
#include <QString>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initIconFontResource()
{
    Q_INIT_RESOURCE(material_icons_font);
}

namespace arcavo::material {

namespace {

QString iconFamily()
{
    static const QString family = [] {
        initIconFontResource();
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/material/MaterialIcons-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // When the font cannot be loaded the family list is empty, and the usual family name is
        // tried instead.
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    return family;
}

} // namespace

QFont iconFont(int pixelSize)
{
    QFont font(iconFamily());
    font.setPixelSize(pixelSize);
    // Keeps Qt from taking a missing glyph from another font.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

void paintIcon(QPainter& painter, const QRectF& area, Icon icon, int size, const QColor& color)
{
    painter.save();
    painter.setFont(iconFont(size));
    painter.setPen(color);
    painter.drawText(area, Qt::AlignCenter, QString(QChar(char16_t(icon))));
    painter.restore();
}

} // namespace arcavo::material

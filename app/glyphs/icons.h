// Material Icons glyphs, drawn from the icon font compiled into the program.
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>

class QPainter;

namespace arcavo::material {

// Code points of the glyphs the program uses, from the Material Icons font.
enum class Icon : char16_t {
    AccountCircle = 0xe853,
    AccountTree = 0xe97a,
    Add = 0xe145,
    Autorenew = 0xe863,
    AlternateEmail = 0xe0e6,
    Close = 0xe5cd,
    ContentCopy = 0xe14d,
    Delete = 0xe872,
    Edit = 0xe3c9,
    FileDownload = 0xe2c4,
    FileUpload = 0xe2c6,
    Key = 0xe73c,
    Link = 0xe157,
    Lock = 0xe897,
    MergeType = 0xe252,
    MoreVert = 0xe5d4,
    Notes = 0xe26c,
    OpenInNew = 0xe89e,
    Search = 0xe8b6,
    Security = 0xe32a,
    Settings = 0xe8b8,
    Visibility = 0xe8f4,
    VisibilityOff = 0xe8f5,
};

// The size an icon has when none is given.
constexpr int defaultIconSize = 24;

// The icon font at a pixel size; loads the font on first use.
QFont iconFont(int pixelSize);

// Draws the glyph, size pixels tall, centred in area.
void paintIcon(QPainter& painter, const QRectF& area, Icon icon, int size, const QColor& color);

} // namespace arcavo::material

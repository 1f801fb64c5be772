// Vault text on its way to a terminal: a title or note must not be able to
// move the cursor, retitle the window or rewrite what is on the screen.
#pragma once

#include <QString>

namespace arcavo::cli {

// The text with every terminal control character (C0 but for the ones kept,
// DEL, and C1) replaced by a visible mark: the Unicode control picture of a
// C0 character or DEL ("␛" for ESC), "�" for a C1 character. Line feeds and
// tabs stay only when conservarSaltosYTabuladores is set.
QString textoVisible(QString texto, bool conservarSaltosYTabuladores);

} // namespace arcavo::cli

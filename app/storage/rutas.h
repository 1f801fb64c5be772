// Paths are plain texts joined by concatenation with the platform's own
// separator: a backslash on Windows, a slash elsewhere.
#pragma once

#include <QString>

namespace arcavo {

#ifdef Q_OS_WIN
inline const QString separadorDeRuta = QStringLiteral("\\");
#else
inline const QString separadorDeRuta = QStringLiteral("/");
#endif

} // namespace arcavo

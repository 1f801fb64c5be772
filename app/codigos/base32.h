// RFC 4648 base32, the alphabet one-time code secrets are written in.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace arcavo::codigos {

// The bytes of the text; upper or lower case, with spaces, dashes and "="
// padding ignored. Nothing when another character is found, or when the
// text ends in the middle of a byte with bits set.
std::optional<QByteArray> desdeBase32(const QString& texto);
// Upper case, without padding (the form otpauth URIs use).
QString aBase32(const QByteArray& bytes);

} // namespace arcavo::codigos

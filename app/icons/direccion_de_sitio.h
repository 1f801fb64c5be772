// From the web address an entry holds to the site origin whose icon it shows.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace arcavo {

// The address lower-cased (before anything else, so "HTTP://" keeps http),
// trimmed, with "https://" in front unless it starts with "http://" or
// "https://", parsed as a URI. Nothing when it does not parse; that failure
// goes to the development log. Never throws.
std::optional<QUrl> _asegurarURI(const QString& direccion);

// Scheme, "://", host, and ":" with the port only when it is not the scheme's
// default (80 for http, 443 for https); no path, no trailing "/". Nothing for
// a URI without a host.
std::optional<QString> origenDe(const QUrl& uri);

} // namespace arcavo

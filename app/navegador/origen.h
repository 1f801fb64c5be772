// The origin of a web address (scheme, host, port), as the browser bridge
// compares them: the host lower case in its ASCII (punycode) form, so that a
// look-alike made of other scripts never equals the real name.
#pragma once

#include <QString>

namespace arcavo::navegador {

struct Origen {
    QString esquema; // "http" or "https"
    QString host;    // ASCII form, lower case, no trailing dot
    int puerto = -1; // the scheme's default when the address names none

    bool valido() const { return !host.isEmpty(); }
    // Whether the host is an IPv4 or IPv6 address rather than a name.
    bool esDireccionIp() const;
    bool operator==(const Origen&) const = default;

    // "https://example.com", with the port only when it is not the default.
    QString texto() const;

    // The origin of a page the browser shows: only http and https pages have
    // one; anything else (file:, data:, about:, an extension's page) gives an
    // invalid origin.
    static Origen dePagina(const QString& direccion);
    // The origin of an entry's stored address. An address written without a
    // scheme ("example.com/login") is taken as https, as browsers now do.
    static Origen deEntrada(const QString& direccion);
};

} // namespace arcavo::navegador

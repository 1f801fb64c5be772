// Which stored address a page is offered: the rules of the browser bridge.
// An entry is offered to a page of its own origin (scheme, host and port all
// equal: an https entry never goes to an http page); when the entry's host
// is itself a registrable domain ("example.com", "example.co.uk", decided by
// the Public Suffix List), also to pages of its subdomains, with the same
// scheme and port. A public suffix ("co.uk", "github.io") never joins two
// sites, and an IP address has no subdomains.
#pragma once

#include "navegador/origen.h"

#include <QString>

namespace arcavo::navegador {

// The registrable domain of a host (its public suffix and one label more),
// or an empty text for a public suffix, an IP address, or a host when the
// list is not available. Host in the ASCII form Origen gives.
QString dominioRegistrable(const QString& host);

// Whether the list of public suffixes was found; without it an entry is only
// offered to its exact origin.
bool hayListaDeSufijos();

// Whether the entry at that origin is offered to the page at that origin.
bool ofrecer(const Origen& entrada, const Origen& pagina);

} // namespace arcavo::navegador

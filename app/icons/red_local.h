// The user's own machine and network, which the icon fetch keeps out of: a
// vault imported from someone else must not make the program send requests
// inside the network it runs on.
#pragma once

#include <QByteArray>

struct sockaddr;

namespace arcavo {

// Set to "1", lets icons come from local addresses and single-label names
// too, for sites on the user's own network (and for the tests' local server).
inline constexpr char variableDeRedLocal[] = "ARCAVO_ICONOS_RED_LOCAL";

// Whether the variable above is "1" now.
bool redLocalPermitida();

// Whether the address is one the fetch never connects to: unspecified,
// loopback, private, shared (100.64/10), link-local, multicast or unique
// local, and the same inside an IPv4-mapped, IPv4-compatible or NAT64
// (64:ff9b::/96) IPv6 address. Any family but IPv4 and IPv6 counts too.
bool esDireccionLocal(const sockaddr* direccion);

// Whether the host, as a URL gives it (IPv6 in brackets), is a name of one
// label, such as "localhost" or "nas": no dot besides a trailing one, and not
// an IPv6 literal. Such names are looked up on the local network.
bool esNombreSinDominio(const QByteArray& host);

} // namespace arcavo

#include "icons/red_local.h"

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace arcavo {

namespace {

// A network as its first address and the length of its prefix in bits.
template <std::size_t N>
struct Red {
    std::array<std::uint8_t, N> base;
    int prefijo;
};

using RedIPv4 = Red<4>;
using RedIPv6 = Red<16>;

constexpr RedIPv4 redesLocalesIPv4[] = {
    {{0, 0, 0, 0}, 8},      // "this network", 0.0.0.0 included
    {{10, 0, 0, 0}, 8},     // private
    {{100, 64, 0, 0}, 10},  // shared address space of carrier-grade NAT
    {{127, 0, 0, 0}, 8},    // loopback
    {{169, 254, 0, 0}, 16}, // link-local, cloud metadata at 169.254.169.254
    {{172, 16, 0, 0}, 12},  // private
    {{192, 168, 0, 0}, 16}, // private
    {{224, 0, 0, 0}, 4},    // multicast
};

constexpr RedIPv6 redesLocalesIPv6[] = {
    {{0xfc}, 7},        // unique local
    {{0xfe, 0x80}, 10}, // link-local
    {{0xff}, 8},        // multicast
};

// Where the last four bytes are an IPv4 address that decides: mapped
// (::ffff:0:0/96), compatible (::/96, which holds :: and ::1 as 0.0.0.0 and
// 0.0.0.1) and NAT64's well-known prefix, which a gateway translates to IPv4.
constexpr RedIPv6 redesConIPv4Dentro[] = {
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff}, 96},
    {{}, 96},
    {{0x00, 0x64, 0xff, 0x9b}, 96},
};

template <std::size_t N>
bool dentro(std::span<const std::uint8_t, N> direccion, const Red<N>& red)
{
    const int enteros = red.prefijo / 8;
    if (std::memcmp(direccion.data(), red.base.data(), std::size_t(enteros)) != 0)
        return false;
    const int resto = red.prefijo % 8;
    if (resto == 0)
        return true;
    const std::uint8_t mascara = std::uint8_t(0xff << (8 - resto));
    return (direccion[std::size_t(enteros)] & mascara) == (red.base[std::size_t(enteros)] & mascara);
}

template <std::size_t N, std::size_t M>
bool enAlguna(std::span<const std::uint8_t, N> direccion, const Red<N> (&redes)[M])
{
    for (const Red<N>& red : redes)
        if (dentro(direccion, red))
            return true;
    return false;
}

bool esIPv4Local(std::span<const std::uint8_t, 4> direccion)
{
    return enAlguna(direccion, redesLocalesIPv4);
}

bool esIPv6Local(std::span<const std::uint8_t, 16> direccion)
{
    if (enAlguna(direccion, redesConIPv4Dentro))
        return esIPv4Local(direccion.last<4>());
    return enAlguna(direccion, redesLocalesIPv6);
}

} // namespace

bool redLocalPermitida()
{
    return qgetenv(variableDeRedLocal) == "1";
}

bool esDireccionLocal(const sockaddr* direccion)
{
    switch (direccion->sa_family) {
    case AF_INET: {
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(direccion);
        std::array<std::uint8_t, 4> bytes;
        std::memcpy(bytes.data(), &ipv4->sin_addr, bytes.size());
        return esIPv4Local(std::span<const std::uint8_t, 4>(bytes));
    }
    case AF_INET6: {
        const auto* ipv6 = reinterpret_cast<const sockaddr_in6*>(direccion);
        std::array<std::uint8_t, 16> bytes;
        std::memcpy(bytes.data(), &ipv6->sin6_addr, bytes.size());
        return esIPv6Local(std::span<const std::uint8_t, 16>(bytes));
    }
    default: return true;
    }
}

bool esNombreSinDominio(const QByteArray& host)
{
    if (host.startsWith('['))
        return false;
    const QByteArray sinPuntoFinal = host.endsWith('.') ? host.chopped(1) : host;
    return !sinPuntoFinal.contains('.');
}

} // namespace arcavo

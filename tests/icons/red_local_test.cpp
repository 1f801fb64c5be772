// The user's own machine and network stay out of reach of the icon fetch
// unless ARCAVO_ICONOS_RED_LOCAL is "1".
#include "entorno_de_iconos.h"

#include "icons/obtener_icono.h"
#include "icons/red_local.h"
#include "icons/tarea_de_icono.h"

#include <QThreadPool>

#include <netdb.h>
#include <sys/socket.h>

#include <cstring>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

using Aspecto = IconoDeEntrada::Aspecto;

// The variable unset, as in a user's program. It is set again only once the
// workers are done, so that no fetch of this test reads it set.
class RedLocal : public IconosTest {
protected:
    RedLocal() { qunsetenv(variableDeRedLocal); }
    ~RedLocal() override
    {
        trabajadoresDeIconos().waitForDone();
        qputenv(variableDeRedLocal, "1");
    }
};

// The numeric address as the socket address a connection to it would use.
std::optional<sockaddr_storage> direccionDeSocket(const char* texto)
{
    addrinfo pista{};
    pista.ai_flags = AI_NUMERICHOST;
    pista.ai_family = AF_UNSPEC;
    addrinfo* resultado = nullptr;
    if (getaddrinfo(texto, nullptr, &pista, &resultado) != 0)
        return std::nullopt;
    sockaddr_storage direccion{};
    std::memcpy(&direccion, resultado->ai_addr, resultado->ai_addrlen);
    freeaddrinfo(resultado);
    return direccion;
}

} // namespace

TEST_F(RedLocal, AddressesOfThisMachineGetNoConnectionAndShowTheKey)
{
    const QByteArray ico = icoDeColor(Qt::red);
    servidor->responder("/favicon.ico", {200, ico});
    const QString puerto = QString::number(servidor->puerto());
    std::unique_ptr<ServidorHttpDePrueba> ipv6;
    if (hayIPv6Local()) {
        ipv6 = std::make_unique<ServidorHttpDePrueba>(QHostAddress::LocalHostIPv6);
        ipv6->responder("/favicon.ico", {200, ico});
    }
    struct Caso {
        const char* nombre;
        QString direccion;
        ServidorHttpDePrueba* sitio;
        const char* error;
    };
    std::vector<Caso> casos = {
        {"IPv4 loopback", servidor->origen(), servidor.get(), "Dirección de la red local"},
        {"0.0.0.0, which reaches this machine", QStringLiteral("http://0.0.0.0:") + puerto, servidor.get(),
         "Dirección de la red local"},
        // libcurl answers "localhost" itself, so even the allowed fetch below asks no resolver.
        {"localhost", QStringLiteral("http://localhost:") + puerto, servidor.get(), "Nombre sin dominio"},
    };
    if (ipv6) {
        casos.push_back({"IPv6 loopback", ipv6->origen(), ipv6.get(), "Dirección de la red local"});
        casos.push_back({"IPv4 loopback mapped into IPv6", QStringLiteral("http://[::ffff:127.0.0.1]:") + puerto,
                         servidor.get(), "Dirección de la red local"});
    } else {
        std::cout << "[   NOTE   ] no IPv6 on this machine: the ::1 cases are left out\n";
    }

    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        RegistroCapturado registro;
        Entrada fila = entrada(caso.direccion);
        IconoDeEntrada& vista = icono(fila);
        ASSERT_TRUE(esperarResultado(vista));
        EXPECT_EQ(vista.aspecto(), Aspecto::Llave);
        EXPECT_EQ(caso.sitio->conexiones(), 0);
        EXPECT_TRUE(
            registro.contiene(QStringLiteral("No se pudo obtener favicon: Error: ") + QString::fromUtf8(caso.error)))
            << registro.todo().toStdString();
        EXPECT_TRUE(archivosEnCache().isEmpty());
    }

    // The same addresses do reach the servers once the variable allows them,
    // so the missing connections above are the rule's doing.
    qputenv(variableDeRedLocal, "1");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.nombre) + ", allowed");
        const int antes = caso.sitio->conexiones();
        Entrada fila = entrada(caso.direccion);
        IconoDeEntrada& vista = icono(fila);
        ASSERT_TRUE(esperarResultado(vista));
        EXPECT_EQ(vista.aspecto(), Aspecto::Imagen);
        EXPECT_GT(caso.sitio->conexiones(), antes);
    }
}

TEST(DireccionesLocales, EachLocalRangeIsRefusedAndItsEdgesAreNot)
{
    struct Caso {
        const char* direccion;
        bool local;
    } casos[] = {
        // Unspecified, "this network".
        {"0.0.0.0", true},
        {"0.255.255.255", true},
        {"1.0.0.0", false},
        // Private.
        {"9.255.255.255", false},
        {"10.0.0.0", true},
        {"10.255.255.255", true},
        {"11.0.0.0", false},
        {"172.15.255.255", false},
        {"172.16.0.0", true},
        {"172.31.255.255", true},
        {"172.32.0.0", false},
        {"192.167.255.255", false},
        {"192.168.0.0", true},
        {"192.168.1.1", true},
        {"192.168.255.255", true},
        {"192.169.0.0", false},
        // Shared address space.
        {"100.63.255.255", false},
        {"100.64.0.0", true},
        {"100.127.255.255", true},
        {"100.128.0.0", false},
        // Loopback.
        {"126.255.255.255", false},
        {"127.0.0.1", true},
        {"127.255.255.255", true},
        {"128.0.0.0", false},
        // Link-local and the cloud metadata service.
        {"169.253.255.255", false},
        {"169.254.0.0", true},
        {"169.254.169.254", true},
        {"169.254.255.255", true},
        {"169.255.0.0", false},
        // Multicast.
        {"223.255.255.255", false},
        {"224.0.0.0", true},
        {"239.255.255.255", true},
        {"240.0.0.0", false},
        // Public and documentation addresses.
        {"8.8.8.8", false},
        {"192.0.2.1", false},
        {"203.0.113.7", false},
        // IPv6: unspecified and loopback.
        {"::", true},
        {"::1", true},
        // Unique local.
        {"fbff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", false},
        {"fc00::", true},
        {"fd12:3456::1", true},
        {"fdff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", true},
        {"fe00::", false},
        // Link-local.
        {"fe7f:ffff:ffff:ffff:ffff:ffff:ffff:ffff", false},
        {"fe80::", true},
        {"fe80::1%1", true},
        {"febf:ffff:ffff:ffff:ffff:ffff:ffff:ffff", true},
        {"fec0::", false},
        // Multicast.
        {"feff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", false},
        {"ff00::", true},
        {"ff02::1", true},
        {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", true},
        // IPv4 inside IPv6 is judged as IPv4: mapped, compatible, NAT64.
        {"::ffff:127.0.0.1", true},
        {"::ffff:10.0.0.1", true},
        {"::ffff:169.254.169.254", true},
        {"::ffff:0.0.0.0", true},
        {"::ffff:172.15.255.255", false},
        {"::ffff:8.8.8.8", false},
        {"::127.0.0.1", true},
        {"::192.168.0.1", true},
        {"::8.8.8.8", false},
        {"64:ff9b::10.0.0.1", true},
        {"64:ff9b::8.8.8.8", false},
        // Next to the mapped block, not in it.
        {"::fffe:10.0.0.1", false},
        {"::1:ffff:10.0.0.1", false},
        // Public and documentation addresses.
        {"2001:db8::1", false},
        {"2606:4700:4700::1111", false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.direccion);
        const std::optional<sockaddr_storage> direccion = direccionDeSocket(caso.direccion);
        ASSERT_TRUE(direccion.has_value());
        EXPECT_EQ(esDireccionLocal(reinterpret_cast<const sockaddr*>(&*direccion)), caso.local);
    }
}

TEST(NombresSinDominio, OneLabelNamesAreToldFromDomainsAndAddresses)
{
    struct Caso {
        const char* host;
        bool unSoloNivel;
    } casos[] = {
        {"localhost", true},
        {"localhost.", true},
        {"nas", true},
        // An IPv4 address written as one number is no domain either.
        {"2130706433", true},
        {"example.com", false},
        {"example.com.", false},
        {"127.0.0.1", false},
        {"[::1]", false},
        {"[2001:db8::1]", false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.host);
        EXPECT_EQ(esNombreSinDominio(caso.host), caso.unSoloNivel);
    }
}

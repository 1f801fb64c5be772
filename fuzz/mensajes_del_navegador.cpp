// What a browser's extension may send through our host: a byte stream cut
// into frames, each read as JSON and handed to a session that has no pair.
#include "comun.h"

#include "navegador/marco.h"
#include "navegador/sesion_del_navegador.h"

#include <cstdlib>

using namespace arcavo;
using namespace arcavo::navegador;

namespace {

class BovedaVacia : public BovedaDelNavegador {
public:
    bool bloqueada() const override { return false; }
    std::vector<CredencialDeSitio> credencialesPara(const Origen&) override { return {}; }
    std::vector<CredencialDeSitio> buscar(const QString&) override { return {}; }
    std::optional<QString> guardar(const InicioDeSesionEnviado&) override { return std::nullopt; }
    void mostrarVentana() override {}
    // The user refuses: no pairing file is written.
    void pedirEmparejamiento(const QString&, const QString&, std::function<void(bool)> respuesta) override
    {
        respuesta(false);
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::iniciar(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano)
{
    BovedaVacia boveda;
    Emparejamientos emparejamientos(fuzz::carpeta() + QStringLiteral("/navegadores.json"));
    SesionDelNavegador sesion(boveda, emparejamientos, [](const QJsonObject& respuesta) {
        // Every answer to a stranger is an error or a pairing step, never data.
        if (respuesta.contains(u"entradas") || (respuesta.contains(u"clave") && !respuesta.contains(u"tipo")))
            std::abort();
    });
    LectorDeMarcos lector;
    lector.anadir(fuzz::bytesDe(datos, tamano));
    QByteArray mensaje;
    while (lector.siguiente(mensaje) == LectorDeMarcos::Estado::completo) {
        const MensajeLeido leido = leerMensaje(mensaje);
        if (!leido.error)
            sesion.recibir(leido.objeto);
    }
    if (sesion.abierta())
        std::abort(); // no pair exists, so no session can open
    return 0;
}

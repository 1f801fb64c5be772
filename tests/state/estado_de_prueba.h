// What the tests of a state whose vault other writers change have in
// common: a working directory, fast key derivation, entries added by title,
// the list's titles, and another writer adding an entry to a file.
#pragma once

#include "directorio_temporal.h"
#include "state/estado_general.h"
#include "storage/derivacion.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace arcavo::pruebas {

inline const QString claveDePrueba = QStringLiteral("contraseña maestra larga");
inline const ParametrosArgon2 parametrosRapidos{19456, 1, 1};
inline const QString rutaDeIconosDePrueba = QStringLiteral("/iconos");

class PruebaDeEstado : public ::testing::Test {
protected:
    void SetUp() override { fijarParametrosNuevos(parametrosRapidos); }
    void TearDown() override { fijarParametrosNuevos(std::nullopt); }

    static void agregar(EstadoGeneral& estado, const QString& titulo)
    {
        Entrada entrada = estado.nuevaEntrada();
        entrada.titulo = titulo;
        ASSERT_EQ(estado.guardarEntrada(entrada), std::nullopt);
    }

    static QStringList titulos(const EstadoGeneral& estado)
    {
        QStringList lista;
        for (const Elemento& elemento : estado.baseDeDatosActual().elementos())
            lista << elemento.titulo();
        return lista;
    }

    // A second writer, as another program holding the vault at that path
    // open, saving one change.
    static void otroEscritorCambia(const QString& ruta, const std::function<void(std::vector<Elemento>&)>& cambio)
    {
        BaseDeDatos otra(ruta);
        otra.inicializar(rutaDeIconosDePrueba);
        otra.aplicarCambio(rutaDeIconosDePrueba, cambio);
    }

    // The change most tests make: a new entry with that title at the end.
    static std::function<void(std::vector<Elemento>&)> agregarEntrada(const QString& titulo)
    {
        return [titulo](std::vector<Elemento>& elementos) {
            QSet<QString> enUso = BaseDeDatos::identificadoresEnUso(elementos);
            Entrada nueva = BaseDeDatos::nuevaEntrada(enUso, rutaDeIconosDePrueba);
            nueva.titulo = titulo;
            elementos.push_back(Elemento::deEntrada(std::move(nueva)));
        };
    }

    DirectorioTemporal dir;
};

} // namespace arcavo::pruebas

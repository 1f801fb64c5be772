// The vault a new user gets from the first-use view, opened by the reader
// written from docs/formato.md alone.
#include "directorio_temporal.h"
#include "lector.h"
#include "soporte_de_vistas.h"
#include "state/estado_general.h"
#include "storage/derivacion.h"
#include "views/inicial.h"
#include "views/material/checkbox.h"
#include "views/material/filled_button.h"
#include "views/pagina_inicial.h"
#include "views/pagina_inicial_primer_uso.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

// nombre ends up in the test's name, where GoogleTest accepts only letters, digits and
// underscores, so it cannot hold spaces.
struct Caso {
    const char* nombre;
    bool compatible;
};

class PrimerUsoLeidoTest : public ::testing::TestWithParam<Caso> {
protected:
    // The lowest cost a reader accepts keeps the reinforced case quick; the compatible one does
    // not store these parameters.
    void SetUp() override { fijarParametrosNuevos(ParametrosArgon2{19456, 1, 1}); }
    void TearDown() override { fijarParametrosNuevos(std::nullopt); }

    DirectorioTemporal dir;
};

} // namespace

TEST_P(PrimerUsoLeidoTest, TheReaderOpensTheNewVault)
{
    // The spaces at the ends are typed into both fields and later given to the reader as they are,
    // so the two sides must trim them alike.
    const QString clave = QStringLiteral("  Contraseña ñandú ");
    Inicial ventana;
    mostrarVentana(ventana);
    // The cast gives null if the window opened on another view, as it would if the folder already
    // held a vault.
    auto* pagina = qobject_cast<PaginaInicialPrimerUso*>(ventana.paginaInicial()->vistaActual());
    ASSERT_NE(pagina, nullptr);
    escribir(pagina->controladorClave(), clave);
    escribir(pagina->controladorClaveRepetida(), clave);
    pagina->compatible()->setChecked(GetParam().compatible);
    QTest::mouseClick(pagina->botonContinuar(), Qt::LeftButton);
    // The file is read only once the home view shows, as the click alone does not mean that the
    // vault has been written.
    ASSERT_TRUE(esperarQue("the home view shown",
                           [&] { return ventana.paginaInicial()->seleccion() == VistaDeInicio::inicializado; }));

    const QString ruta = ventana.estadoGeneral().rutaDeBaseDeDatosPrincipal();
    const QByteArray archivo = leerArchivo(ruta).value_or(QByteArray());
    if (GetParam().compatible)
        EXPECT_EQ(archivo.size(), 32);
    else
        EXPECT_TRUE(archivo.startsWith(magiaReforzada)) << archivo.left(8).toHex().toStdString();
    const Lectura lectura = leerConElLector(ruta, clave);
    EXPECT_EQ(lectura.codigo, 0) << lectura.error.toStdString();
    EXPECT_EQ(lectura.salida, QByteArray("{\"elementos\":[]}\n"));
    // The wrong password must be refused, which shows that the successful read above depended on
    // the key.
    EXPECT_EQ(mensajeDelLector(leerConElLector(ruta, QStringLiteral("otra contraseña"))),
              QStringLiteral("Contraseña no válida"));
}

INSTANTIATE_TEST_SUITE_P(Formatos, PrimerUsoLeidoTest,
                         ::testing::Values(Caso{"reinforced", false}, Caso{"compatible", true}),
                         [](const auto& info) { return std::string(info.param.nombre); });

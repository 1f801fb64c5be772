// The trash of a reinforced vault through the general state: deleting moves
// an entry there, out of the list, the search and the file's list of what
// shows; restoring, deleting for good and emptying, each read back from a new
// run. And an import of what the vault holds already, which adds nothing.
#include "estado_de_prueba.h"
#include "storage/papelera.h"

#include <QSignalSpy>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

class PapeleraDelEstadoTest : public PruebaDeEstado {
protected:
    // The vault as the next run reads it from the file: each entry's title,
    // with " (papelera)" for one in the trash.
    static QStringList enDisco()
    {
        EstadoGeneral siguiente;
        EXPECT_EQ(siguiente.desbloquear(claveDePrueba), std::nullopt);
        QStringList lista;
        for (const Elemento& elemento : siguiente.baseDeDatosActual().elementos())
            lista << elemento.titulo() + (enPapelera(elemento) ? QStringLiteral(" (papelera)") : QString());
        return lista;
    }

    static QString identificador(const EstadoGeneral& estado, int i)
    {
        return estado.baseDeDatosActual().elementos()[size_t(i)].identificador();
    }

    static EntradaTransferida importada(const char* titulo, const char* grupo = "")
    {
        EntradaTransferida entrada;
        entrada.titulo = QString::fromUtf8(titulo);
        entrada.grupo = QString::fromUtf8(grupo);
        entrada.nombreDeUsuario = QStringLiteral("ana");
        entrada.clave = QStringLiteral("secreta");
        return entrada;
    }
};

} // namespace

TEST_F(PapeleraDelEstadoTest, DeletingMovesToTheTrashAndUndoTakesItBack)
{
    EstadoGeneral estado;
    ASSERT_EQ(estado.crearBaseDeDatosPrincipal(claveDePrueba), std::nullopt);
    for (const char* titulo : {"Uno", "Dos", "Tres"})
        agregar(estado, QString::fromUtf8(titulo));
    const Entrada dos = estado.baseDeDatosActual().elementos()[1].entrada->copia();
    QSignalSpy cambios(&estado, &EstadoGeneral::cambio);

    ASSERT_EQ(estado.eliminarEntrada(dos.identificador), std::nullopt);
    EXPECT_EQ(cambios.count(), 1);
    EXPECT_EQ(enDisco(), (QStringList{"Uno", "Dos (papelera)", "Tres"}));
    EXPECT_EQ(estado.buscar(QString()), (std::vector<int>{0, 2}));
    EXPECT_EQ(estado.buscar(QStringLiteral("dos")), std::vector<int>{});
    // In the trash since this save, later than the entry's last change.
    // Read before the next change, which may replace the list.
    const qint64 entro = estado.baseDeDatosActual().elementos()[1].papelera;
    EXPECT_GT(entro, estado.baseDeDatosActual().elementos()[1].modificado());

    // A second deletion of it changes nothing; the notice's "Deshacer" takes
    // it out, newer than its going in.
    ASSERT_EQ(estado.eliminarEntrada(dos.identificador), std::nullopt);
    EXPECT_EQ(cambios.count(), 1);
    EXPECT_EQ(estado.baseDeDatosActual().elementos()[1].papelera, entro);
    ASSERT_EQ(estado.restaurarEntrada(dos, 1), std::nullopt);
    EXPECT_EQ(enDisco(), (QStringList{"Uno", "Dos", "Tres"}));
    EXPECT_GT(estado.baseDeDatosActual().elementos()[1].modificado(), entro);
    EXPECT_EQ(estado.buscar(QStringLiteral("dos")), std::vector<int>{1});
}

TEST_F(PapeleraDelEstadoTest, RestoreGoesBackToItsGroupOrToTheTopWhenTheGroupIsGone)
{
    EstadoGeneral estado;
    ASSERT_EQ(estado.crearBaseDeDatosPrincipal(claveDePrueba), std::nullopt);
    ASSERT_TRUE(estado.importar({importada("Servidor", "Trabajo"), importada("Huérfana", "Trabajo")}).correcto());
    // Elements: the group "Trabajo", then its two entries.
    const QString grupo = identificador(estado, 0);
    Entrada huerfana = estado.baseDeDatosActual().elementos()[2].entrada->copia();
    huerfana.grupo = QStringLiteral("ZZZZZZ"); // a group no longer in the vault
    ASSERT_EQ(estado.guardarEntrada(huerfana), std::nullopt);

    for (int i : {1, 2})
        ASSERT_EQ(estado.eliminarEntrada(identificador(estado, i)), std::nullopt);
    EXPECT_EQ(enDisco(), (QStringList{"Trabajo", "Servidor (papelera)", "Huérfana (papelera)"}));
    for (int i : {1, 2})
        ASSERT_EQ(estado.restaurarDePapelera(identificador(estado, i)), std::nullopt);
    EXPECT_EQ(enDisco(), (QStringList{"Trabajo", "Servidor", "Huérfana"}));
    EXPECT_EQ(estado.baseDeDatosActual().elementos()[1].entrada->grupo, grupo);
    EXPECT_EQ(estado.baseDeDatosActual().elementos()[2].entrada->grupo, QString());
}

TEST_F(PapeleraDelEstadoTest, DeletingForGoodAndEmptyingLeaveADeletionRecord)
{
    EstadoGeneral estado;
    ASSERT_EQ(estado.crearBaseDeDatosPrincipal(claveDePrueba), std::nullopt);
    for (const char* titulo : {"Uno", "Dos", "Tres", "Cuatro"})
        agregar(estado, QString::fromUtf8(titulo));
    const QString uno = identificador(estado, 0);
    for (int i : {0, 1, 2})
        ASSERT_EQ(estado.eliminarEntrada(identificador(estado, i)), std::nullopt);

    ASSERT_EQ(estado.eliminarDefinitivamente(uno), std::nullopt);
    EXPECT_EQ(enDisco(), (QStringList{"Dos (papelera)", "Tres (papelera)", "Cuatro"}));
    // Outside the trash too, as arcavo-cli eliminar --definitivo does.
    ASSERT_EQ(estado.eliminarDefinitivamente(identificador(estado, 2)), std::nullopt);
    EXPECT_EQ(enDisco(), (QStringList{"Dos (papelera)", "Tres (papelera)"}));

    ASSERT_EQ(estado.vaciarPapelera(), std::nullopt);
    EXPECT_EQ(enDisco(), QStringList{});
    // Each is remembered as deleted, so a copy that still has it does not
    // bring it back at a merge.
    const auto& eliminados = estado.baseDeDatosActual().eliminados();
    EXPECT_EQ(eliminados.size(), 4u);
    EXPECT_TRUE(std::any_of(eliminados.begin(), eliminados.end(),
                            [&](const Eliminado& eliminado) { return eliminado.identificador == uno; }));
}

TEST_F(PapeleraDelEstadoTest, TheOriginalFormatDeletesAtOnce)
{
    EstadoGeneral estado;
    ASSERT_EQ(estado.crearBaseDeDatosPrincipal(claveDePrueba, false), std::nullopt);
    agregar(estado, QStringLiteral("Uno"));
    ASSERT_EQ(estado.eliminarEntrada(identificador(estado, 0)), std::nullopt);
    EXPECT_TRUE(estado.baseDeDatosActual().elementos().empty());
    EXPECT_EQ(enDisco(), QStringList{});
}

TEST_F(PapeleraDelEstadoTest, ImportingTwiceAddsNothingTwice)
{
    EstadoGeneral estado;
    ASSERT_EQ(estado.crearBaseDeDatosPrincipal(claveDePrueba), std::nullopt);
    const std::vector<EntradaTransferida> archivo{importada("Banco"), importada("Correo"),
                                                  importada("Servidor", "Trabajo")};
    const Resultado<ResumenDeImportacion> primera = estado.importar(archivo);
    ASSERT_TRUE(primera.correcto());
    EXPECT_EQ(primera.resumen().entradas, 3);
    EXPECT_EQ(primera.resumen().yaEstaban, 0);

    // The same file with one password changed, one entry in another folder
    // and one new entry: only the three that differ come in.
    std::vector<EntradaTransferida> segunda = archivo;
    segunda[1].clave = QStringLiteral("otra");
    segunda.push_back(importada("Banco", "Trabajo"));
    segunda.push_back(importada("Nueva"));
    const Resultado<ResumenDeImportacion> resultado = estado.importar(segunda);
    ASSERT_TRUE(resultado.correcto());
    EXPECT_EQ(resultado.resumen().entradas, 3);
    EXPECT_EQ(resultado.resumen().yaEstaban, 2);
    EXPECT_EQ(resultado.resumen().grupos, 0);
    EXPECT_EQ(mensajeDeEntradasImportadas(resultado.resumen().entradas, resultado.resumen().yaEstaban),
              QStringLiteral("3 entradas importadas, 2 ya estaban"));
    EXPECT_EQ(enDisco(), (QStringList{"Trabajo", "Banco", "Correo", "Servidor", "Correo", "Banco", "Nueva"}));

    // An entry in the trash is not there for the user: importing it again
    // brings it back.
    ASSERT_EQ(estado.eliminarEntrada(identificador(estado, 6)), std::nullopt);
    const Resultado<ResumenDeImportacion> otraVez = estado.importar({importada("Nueva")});
    EXPECT_EQ(otraVez.resumen().entradas, 1);
    EXPECT_EQ(mensajeDeEntradasImportadas(1, 1), QStringLiteral("1 entrada importada, 1 ya estaba"));
}

// The preferences sheet in the real program: what it saves is followed at
// once (the idle lock's wait, the secret clipboard's, the site icons), a
// save the system refuses is told, and a file that cannot be used at start
// gives the defaults with a notice over the first view.
#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "soporte_de_vistas.h"
#include "state/estado_general.h"
#include "storage/elemento.h"
#include "storage/entrada.h"
#include "storage/preferencias.h"
#include "views/hoja_de_preferencias.h"
#include "views/inicial.h"
#include "views/material/checkbox.h"
#include "views/material/filled_button.h"
#include "views/material/modal_bottom_sheet.h"
#include "views/material/snackbar.h"
#include "views/menu_de_opciones.h"
#include "views/pagina_inicial.h"
#include "views/pagina_inicial_con_elementos.h"
#include "views/pagina_inicial_inicializado.h"
#include "views/pagina_inicial_inicializar.h"
#include "views/portapapeles_secreto.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;
using namespace std::chrono_literals;

namespace {

const QByteArray banco = elementoCompleto("AAAAAA", "Banco", "maria", "clave del banco", "", "https://banco.example",
                                          "");

class HojaDePreferenciasTest : public testing::Test {
protected:
    void SetUp() override
    {
        _anterior = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", configuracion().toUtf8());
        // The waits under test are the preferences', not a test's.
        PortapapelesSecreto::ponerEsperaDePrueba(std::nullopt);
        PaginaInicialInicializado::ponerEsperaDeBloqueoDePrueba(std::nullopt);
    }
    void TearDown() override
    {
        ventana.reset();
        if (_anterior.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", _anterior);
    }
    QString configuracion() const { return directorio.ruta(QStringLiteral("configuracion")); }

    void abrir()
    {
        ventana = ventanaAbierta(banco);
        inicio = paginaDeInicio(*ventana);
        ASSERT_NE(inicio, nullptr);
    }

    // Opens the sheet from the overflow menu, as a user does.
    HojaDePreferencias* abrirHoja()
    {
        QTest::mouseClick(inicio->menuDeOpciones(), Qt::LeftButton);
        material::PopupMenu* menu = menuAbierto(*ventana);
        if (!menu)
            return nullptr;
        elegir(menu, QStringLiteral("Preferencias"));
        material::ModalBottomSheet* hoja = esperarHojaAbierta(*ventana);
        return hoja ? qobject_cast<HojaDePreferencias*>(hoja->content()) : nullptr;
    }

    static void teclearNumero(QSpinBox* campo, const QString& numero)
    {
        campo->setFocus(Qt::TabFocusReason);
        campo->selectAll();
        QTest::keyClicks(campo, numero);
    }

    // The idle lock's timer as it runs now: its wait, or nothing when none runs.
    std::optional<int> esperaDelBloqueoEnCurso() const
    {
        std::optional<int> espera;
        for (QTimer* t : inicio->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
            if (t->isActive() && t->isSingleShot() && t->interval() >= 60 * 1000)
                espera = t->interval();
        return espera;
    }

    Entrada& entradaDelBanco() const
    {
        return *ventana->estadoGeneral().baseDeDatosActual().elementos().front().entrada;
    }

    DirectorioTemporal directorio;
    std::unique_ptr<Inicial> ventana;
    PaginaInicialInicializado* inicio = nullptr;

private:
    QByteArray _anterior;
};

TEST_F(HojaDePreferenciasTest, SavedTimesAreFollowedAtOnce)
{
    abrir();
    EXPECT_EQ(esperaDelBloqueoEnCurso(), 5 * 60 * 1000);
    HojaDePreferencias* hoja = abrirHoja();
    ASSERT_NE(hoja, nullptr);
    // The sheet starts from what is in use, every control named for a screen reader.
    EXPECT_EQ(hoja->minutosDeBloqueo()->value(), 5);
    EXPECT_EQ(hoja->segundosDelPortapapeles()->value(), 30);
    EXPECT_TRUE(hoja->iconosDeSitios()->isChecked());
    for (QWidget* control :
         {static_cast<QWidget*>(hoja->minutosDeBloqueo()), static_cast<QWidget*>(hoja->segundosDelPortapapeles()),
          static_cast<QWidget*>(hoja->iconosDeSitios()), static_cast<QWidget*>(hoja->botonGuardar())}) {
        QAccessibleInterface* interfaz = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(interfaz, nullptr);
        EXPECT_FALSE(interfaz->text(QAccessible::Name).isEmpty()) << control->metaObject()->className();
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(hoja->minutosDeBloqueo())->text(QAccessible::Name),
              QStringLiteral("Bloquear tras estos minutos sin actividad"));

    // Out of range, a field keeps to its limits.
    teclearNumero(hoja->minutosDeBloqueo(), QStringLiteral("99"));
    EXPECT_LE(hoja->minutosDeBloqueo()->value(), 60);
    teclearNumero(hoja->minutosDeBloqueo(), QStringLiteral("1"));
    teclearNumero(hoja->segundosDelPortapapeles(), QStringLiteral("10"));
    QTest::mouseClick(hoja->botonGuardar(), Qt::LeftButton);
    ASSERT_TRUE(esperarHojaCerrada(*ventana));
    ASSERT_NE(inicio->avisos()->current(), nullptr);
    EXPECT_EQ(inicio->avisos()->current()->text(), QStringLiteral("Preferencias guardadas"));
    EXPECT_EQ(leerArchivo(preferencias::ruta()),
              QByteArray("bloqueo-en-minutos=1\nportapapeles-en-segundos=10\niconos-de-sitios=1\n"));

    // The idle lock now waits one minute, counted from the save.
    EXPECT_EQ(esperaDelBloqueoEnCurso(), 60 * 1000);

    // A password copied now leaves the clipboard after ten seconds, not thirty.
    clicDerechoEnFila(listaDeInicio(*ventana), 0);
    elegir(menuAbierto(*ventana), QStringLiteral("Copiar contraseña"));
    ASSERT_EQ(QApplication::clipboard()->text(), QStringLiteral("clave del banco"));
    QElapsedTimer reloj;
    reloj.start();
    while (!QApplication::clipboard()->text().isEmpty() && reloj.elapsed() < 20000)
        QTest::qWait(100);
    EXPECT_EQ(QApplication::clipboard()->text(), QString());
    EXPECT_GE(reloj.elapsed(), 9000);
    EXPECT_LT(reloj.elapsed(), 20000);
}

TEST_F(HojaDePreferenciasTest, SiteIconsTurnedOffStartNoFetchAndComeBackWhenOn)
{
    preferencias::escribir(Preferencias{5, 30, false});
    abrir();
    listaDeInicio(*ventana)->grab();
    // Off: the row drew the key, and no icon task was started for the site.
    EXPECT_EQ(entradaDelBanco().iconoEnCache, nullptr);

    HojaDePreferencias* hoja = abrirHoja();
    ASSERT_NE(hoja, nullptr);
    EXPECT_FALSE(hoja->iconosDeSitios()->isChecked());
    QTest::mouseClick(hoja->iconosDeSitios(), Qt::LeftButton);
    QTest::mouseClick(hoja->botonGuardar(), Qt::LeftButton);
    ASSERT_TRUE(esperarHojaCerrada(*ventana));
    listaDeInicio(*ventana)->grab();
    EXPECT_NE(entradaDelBanco().iconoEnCache, nullptr);
}

TEST_F(HojaDePreferenciasTest, ASaveTheSystemRefusesIsToldAndChangesNothing)
{
    abrir();
    // The program's configuration folder is a file: no account, root
    // included, can make the preferences file below it.
    escribirArchivo(configuracion() + QStringLiteral("/arcavo"), QByteArray("no soy una carpeta"));
    HojaDePreferencias* hoja = abrirHoja();
    ASSERT_NE(hoja, nullptr);
    teclearNumero(hoja->minutosDeBloqueo(), QStringLiteral("2"));
    QTest::mouseClick(hoja->botonGuardar(), Qt::LeftButton);
    auto* abierta = material::ModalBottomSheet::of(hoja);
    ASSERT_NE(abierta, nullptr);
    ASSERT_NE(abierta->snackbarHost()->current(), nullptr);
    EXPECT_EQ(abierta->snackbarHost()->current()->text(),
              QStringLiteral("[40817264] No se pudieron guardar las preferencias"));
    // The sheet stays with what was chosen; the lock keeps its wait.
    EXPECT_EQ(hoja->minutosDeBloqueo()->value(), 2);
    EXPECT_EQ(esperaDelBloqueoEnCurso(), 5 * 60 * 1000);
}

TEST_F(HojaDePreferenciasTest, AtStartAFileThatCannotBeUsedGivesTheDefaultsAndANotice)
{
    struct Caso {
        const char* nombre;
        QByteArray contenido;
        int minutos;
        std::optional<QString> aviso;
    };
    const Caso casos[] = {
        {"saved preferences", "bloqueo-en-minutos=12\n", 12, std::nullopt},
        {"damaged file",
         "\x7f"
         "ELF\x02\x01garbage",
         5, preferencias::avisoIlegible},
        {"a value out of range", "bloqueo-en-minutos=500\n", 5, preferencias::avisoFueraDeLimites},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        escribirArchivo(preferencias::ruta(), caso.contenido);
        prepararBoveda(claveDePrueba, banco);
        ventana = std::make_unique<Inicial>();
        mostrarVentana(*ventana);
        // Never the error view: the vault is there to unlock.
        EXPECT_NE(qobject_cast<PaginaInicialInicializar*>(ventana->paginaInicial()->vistaActual()), nullptr);
        std::optional<QString> mostrado;
        for (material::Snackbar* barra : ventana->findChildren<material::Snackbar*>())
            if (barra->isVisible())
                mostrado = barra->text();
        EXPECT_EQ(mostrado, caso.aviso);
        EXPECT_EQ(PaginaInicialInicializado::esperaDeBloqueo(), std::chrono::minutes(caso.minutos));
        ventana.reset();
    }
}

} // namespace

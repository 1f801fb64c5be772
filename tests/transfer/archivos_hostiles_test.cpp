// Hostile export files given to the import of an open vault: each is refused
// with its message, the process survives, and the vault stays byte for byte.
// Also the limits' edges, which real exports may reach and are imported.
#include "directorio_temporal.h"
#include "imprimir_entrada.h"
#include "state/estado_general.h"
#include "storage/derivacion.h"
#include "transfer/limites_de_importacion.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace arcavo;
using namespace arcavo::pruebas;

namespace {

// Groups nested that deep, each named "g", one entry in the deepest; all on
// one line, as a generator of such a file would write it.
QByteArray gruposAnidados(int niveles)
{
    QByteArray xml = "<KeePassFile><Root>";
    for (int i = 0; i < niveles; ++i)
        xml += "<Group><Name>g</Name>";
    xml += "<Entry><String><Key>Title</Key><Value>al fondo</Value></String></Entry>";
    for (int i = 0; i < niveles; ++i)
        xml += "</Group>";
    return xml + "</Root></KeePassFile>";
}

// A root group holding one entry with that note.
QByteArray keePassConNota(const QByteArray& nota, const QByteArray& tipoDeDocumento = QByteArray())
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + tipoDeDocumento
        + "<KeePassFile><Root><Group><Name>Raíz</Name><Entry><String><Key>Title</Key><Value>Nota</Value></String>"
          "<String><Key>Notes</Key><Value>"
        + nota + "</Value></String></Entry></Group></Root></KeePassFile>";
}

// An internal entity of 1,000 characters referenced 100,000 times: some
// 300 KB that would expand to 100 million characters.
QByteArray risaDeMilMillones(const QByteArray& elementoDelDocumento)
{
    const QByteArray tipo = "<!DOCTYPE " + elementoDelDocumento + " [<!ENTITY a \"" + QByteArray(1000, 'a') + "\">]>";
    return keePassConNota(QByteArray("&a;").repeated(100'000), tipo)
        .replace("<KeePassFile>", "<" + elementoDelDocumento + ">")
        .replace("</KeePassFile>", "</" + elementoDelDocumento + ">");
}

// Two levels below the root whose names together pass the path limit.
QByteArray rutaDeGruposLarga()
{
    const QByteArray nombre(longitudMaximaDeValor / 2 + 1, 'n');
    return "<KeePassFile><Root><Group><Name>Raíz</Name><Group><Name>" + nombre + "</Name>\n<Group><Name>" + nombre
        + "</Name><Entry/></Group></Group></Group></Root></KeePassFile>";
}

class ArchivosHostilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fijarParametrosNuevos(ParametrosArgon2{19 * 1024, 1, 1});
        ASSERT_EQ(estado.crearBaseDeDatosPrincipal(QStringLiteral("una clave larga")), std::nullopt);
        Entrada entrada = estado.nuevaEntrada();
        entrada.titulo = QStringLiteral("Ya estaba");
        ASSERT_EQ(estado.guardarEntrada(entrada), std::nullopt);
    }
    void TearDown() override { fijarParametrosNuevos(std::nullopt); }
    QByteArray boveda() const { return leerArchivo(estado.rutaDeBaseDeDatosPrincipal()).value_or(""); }
    QString archivo(const QByteArray& bytes)
    {
        const QString ruta = dir.ruta(QStringLiteral("exportacion"));
        escribirArchivo(ruta, bytes);
        return ruta;
    }

    DirectorioTemporal dir;
    EstadoGeneral estado;
};

} // namespace

TEST_F(ArchivosHostilesTest, RefusedWithTheirReasonLeavingTheVaultByteForByte)
{
    const QByteArray antes = boveda();
    const QStringList nombres = dir.nombres(QStringLiteral("datos"));
    const QByteArray notaDeMas(longitudMaximaDeValor + 1, 'x');
    const struct {
        const char* nombre;
        QByteArray bytes;
        QString mensaje;
    } casos[] = {
        // Each level was one call of the reader: the stack ran out near
        // 50,000 levels (a 1.4 MB file), in the desktop and in the CLI.
        {"groups nested 50,000 deep", gruposAnidados(50'000),
         QStringLiteral("El archivo KeePass XML tiene grupos anidados a más de 100 niveles (línea 1).")},
        {"one level past the depth limit", gruposAnidados(profundidadMaximaDeGrupos + 1),
         QStringLiteral("El archivo KeePass XML tiene grupos anidados a más de 100 niveles (línea 1).")},
        {"an internal entity referenced 100,000 times", risaDeMilMillones("KeePassFile"),
         QStringLiteral(
             "El archivo KeePass XML tiene una declaración DOCTYPE, que KeePass no escribe: no se importa.")},
        {"the same in a document of another kind", risaDeMilMillones("lolz"), mensajeDeFormatoDesconocido()},
        {"a KeePass note one character too long", keePassConNota(notaDeMas),
         QStringLiteral("El archivo tiene un texto de más de un millón de caracteres (entrada 1).")},
        {"a CSV password one character too long", "title,password\nuno,1\ndos," + notaDeMas + "\n",
         QStringLiteral("El archivo tiene un texto de más de un millón de caracteres (entrada 2).")},
        {"a group path too long", rutaDeGruposLarga(),
         QStringLiteral("El archivo KeePass XML tiene una ruta de grupos de más de un millón de caracteres "
                        "(línea 2).")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const Resultado<ResumenDeImportacion> resultado = estado.importarArchivo(archivo(caso.bytes));
        ASSERT_FALSE(resultado.correcto());
        EXPECT_EQ(resultado.mensaje(), caso.mensaje);
        EXPECT_EQ(boveda(), antes);
        EXPECT_EQ(dir.nombres(QStringLiteral("datos")), nombres);
        ASSERT_EQ(estado.baseDeDatosActual().elementos().size(), 1u);
    }
}

TEST_F(ArchivosHostilesTest, FileLargerThanTheLimitIsRefusedUnread)
{
    const QByteArray antes = boveda();
    // A sparse file: its size is the limit's and one byte, its blocks none.
    const QString ruta = dir.ruta(QStringLiteral("enorme.xml"));
    QFile enorme(ruta);
    ASSERT_TRUE(enorme.open(QIODevice::WriteOnly));
    ASSERT_TRUE(enorme.resize(tamanoMaximoDeImportacion + 1));
    enorme.close();

    const Resultado<ResumenDeImportacion> resultado = estado.importarArchivo(ruta);
    ASSERT_FALSE(resultado.correcto());
    EXPECT_EQ(resultado.mensaje(),
              QStringLiteral("El archivo ocupa más de 256 MiB, demasiado para una exportación de contraseñas."));
    EXPECT_EQ(boveda(), antes);
}

// A device that never ends: POSIX's /dev/zero.
#ifdef Q_OS_UNIX
TEST_F(ArchivosHostilesTest, EndlessDeviceIsReadNoFurtherThanTheLimit)
{
    const Resultado<ResumenDeImportacion> resultado = estado.importarArchivo(QStringLiteral("/dev/zero"));
    ASSERT_FALSE(resultado.correcto());
    EXPECT_EQ(resultado.mensaje(),
              QStringLiteral("El archivo ocupa más de 256 MiB, demasiado para una exportación de contraseñas."));
    EXPECT_EQ(estado.baseDeDatosActual().elementos().size(), 1u);
}
#endif

TEST_F(ArchivosHostilesTest, ExportsAtTheLimitsAreImported)
{
    const QString notaEntera(longitudMaximaDeValor, u'x');
    const Resultado<ResumenDeImportacion> profunda = estado.importarArchivo(
        archivo(gruposAnidados(profundidadMaximaDeGrupos)));
    ASSERT_TRUE(profunda.correcto()) << profunda.mensaje().toStdString();
    EXPECT_EQ(profunda.resumen().entradas, 1);
    const Resultado<ResumenDeImportacion> larga = estado.importarArchivo(archivo(keePassConNota(notaEntera.toUtf8())));
    ASSERT_TRUE(larga.correcto()) << larga.mensaje().toStdString();

    const std::vector<Elemento>& elementos = estado.baseDeDatosActual().elementos();
    ASSERT_EQ(elementos.size(), 4u); // the entry there, the deep group and its entry, the note's entry
    ASSERT_TRUE(elementos[1].grupoDeEntradas);
    // The root group is the database: 99 levels below it.
    EXPECT_EQ(elementos[1].grupoDeEntradas->titulo, QStringLiteral("g/").repeated(98) + u'g');
    EXPECT_EQ(elementos[2].titulo(), QStringLiteral("al fondo"));
    ASSERT_TRUE(elementos[3].entrada);
    EXPECT_EQ(elementos[3].entrada->notas, notaEntera);
}

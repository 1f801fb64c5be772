// The offline leaked-password check against files in the public list's
// format: a sorted million lines, and files that are not the list.
#include "salud/contrasenas_filtradas.h"
#include "storage/errores.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace arcavo::salud {
namespace {

// Forty upper-case hex digits. toHex gives lower case, so the conversion is needed to write the
// hashes in the same form throughout, which the byte-wise sorting relies on.
QByteArray sha1(const QByteArray& clave)
{
    return QCryptographicHash::hash(clave, QCryptographicHash::Sha1).toHex().toUpper();
}

// The file is closed, and so flushed, when archivo goes out of scope, before the caller opens the
// returned path. The check is an EXPECT because ASSERT cannot be used in a function that returns a
// value.
QString escribir(const QTemporaryDir& directorio, const char* nombre, const QByteArray& contenido)
{
    const QString ruta = directorio.filePath(QLatin1String(nombre));
    QFile archivo(ruta);
    EXPECT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write(contenido);
    return ruta;
}

// "clave-0" to "clave-999999", each seen (n mod 1000) + 1 times, sorted by
// hash as the public list is, with Windows line ends as it comes.
class MillionLines : public ::testing::Test {
protected:
    // Runs once for the whole suite, since a million hashes are too slow to repeat for each test.
    // What it leaves in the static members is shared, so tests must only read it.
    static void SetUpTestSuite()
    {
        std::vector<QByteArray> lineas;
        lineas.reserve(total);
        for (int n = 0; n < total; ++n)
            lineas.push_back(sha1("clave-" + QByteArray::number(n)) + ':' + QByteArray::number(n % 1000 + 1));
        // Sorting whole lines sorts by hash, because the hash comes first and has a fixed width.
        std::sort(lineas.begin(), lineas.end());
        primera = new QByteArray(lineas.front());
        ultima = new QByteArray(lineas.back());
        directorio = new QTemporaryDir;
        ruta = new QString(directorio->filePath(QStringLiteral("filtradas.txt")));
        QFile archivo(*ruta);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        for (const auto& linea : lineas)
            archivo.write(linea + "\r\n");
    }
    static void TearDownTestSuite()
    {
        // Deleting the temporary directory object also removes the list from the disk.
        delete directorio;
        delete ruta;
        delete primera;
        delete ultima;
    }
    static constexpr int total = 1000000;
    static inline QTemporaryDir* directorio = nullptr;
    static inline QString* ruta = nullptr;
    static inline QByteArray* primera = nullptr;
    static inline QByteArray* ultima = nullptr;
};

TEST_F(MillionLines, FindsFirstLastAndAnyAndNothingElse)
{
    const ContrasenasFiltradas lista(*ruta);
    // A line is 40 digits, a colon and the count, so the hash is left(40) and the count starts at
    // 41.
    EXPECT_EQ(lista.vecesDelResumen(primera->left(40)), primera->mid(41).toULongLong());
    // The last hash is asked for in lower case: the search must not depend on the case of the
    // digits.
    EXPECT_EQ(lista.vecesDelResumen(ultima->left(40).toLower()), ultima->mid(41).toULongLong());
    // The expected counts follow from n mod 1000 + 1: 0 and 1000 both give 1, 123456 gives 457 and
    // 999999 gives 1000.
    EXPECT_EQ(lista.veces(QStringLiteral("clave-0")), 1u);
    EXPECT_EQ(lista.veces(QStringLiteral("clave-1000")), 1u);
    EXPECT_EQ(lista.veces(QStringLiteral("clave-123456")), 457u);
    EXPECT_EQ(lista.veces(QStringLiteral("clave-999999")), 1000u);
    // The first of these is one past the last password in the list.
    for (const char* ausente : {"clave-1000000", "", "contraseña que nadie usó"})
        EXPECT_EQ(lista.veces(QString::fromUtf8(ausente)), 0u) << ausente;
    // Below the first hash and above the last.
    EXPECT_EQ(lista.vecesDelResumen(QByteArray(40, '0')), primera->startsWith(QByteArray(40, '0')) ? 1u : 0u);
    EXPECT_EQ(lista.vecesDelResumen(QByteArray(40, 'F')), 0u);
}

TEST(LeakedList, FilesThatAreNotTheListAreRefused)
{
    QTemporaryDir directorio;
    QByteArray lineas;
    for (const char* clave : {"a", "b", "c", "d", "e", "f", "g"})
        lineas += sha1(clave) + ":3\n";
    // Without trimming, the final line end would leave an empty piece, which would sort to the
    // front and spoil every list made from this one.
    QList<QByteArray> ordenadas = lineas.trimmed().split('\n');
    std::sort(ordenadas.begin(), ordenadas.end());
    QList<QByteArray> conUnaMala = ordenadas;
    // The fourth of seven lines, so the first and last stay well formed and the fault lies away
    // from both ends.
    conUnaMala[3] = "esto no es una línea de la lista";
    QList<QByteArray> alReves = ordenadas;
    std::reverse(alReves.begin(), alReves.end());

    const struct {
        const char* caso;
        QByteArray contenido;
        bool alAbrir; // refused at once, or only when a search meets the fault
    } casos[] = {
        {"empty", "", true},
        {"another kind of text", "hola\nmundo\n", true},
        {"a hash too short", "ABCDEF:1\n", true},
        {"a count that is not a number", sha1("a") + ":muchas\n", true},
        {"a malformed line in the middle", conUnaMala.join('\n') + '\n', false},
        {"not sorted", alReves.join('\n') + '\n', false},
    };
    for (const auto& caso : casos) {
        const QString ruta = escribir(directorio, caso.caso, caso.contenido);
        try {
            const ContrasenasFiltradas lista(ruta);
            // Reached only if the constructor accepted the file, so the cases marked true must
            // have thrown by now. For those marked false, a refusal either here or in the search
            // below is accepted.
            EXPECT_FALSE(caso.alAbrir) << caso.caso;
            lista.vecesDelResumen(sha1("no está"));
            // Neither step refused the file.
            ADD_FAILURE() << "searched " << caso.caso;
        } catch (const ErrorParaMostrar& e) {
            // Opening and searching must fail with the same message, one the user can understand.
            EXPECT_TRUE(
                QString::fromUtf8(e.what()).contains(QStringLiteral("no es una lista de contraseñas filtradas")))
                << caso.caso << ": " << e.what();
        }
    }
    EXPECT_THROW(ContrasenasFiltradas(directorio.filePath(QStringLiteral("no existe"))), ErrorParaMostrar);
}

} // namespace
} // namespace arcavo::salud

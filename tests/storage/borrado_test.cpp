// Overwriting secrets must never reach data that another holder still
// reads: Qt shares copies implicitly, and a wipe through one of them would
// corrupt the others (the vault's entry through the sheet's copy).
#include "storage/borrado.h"

#include <gtest/gtest.h>

using namespace arcavo;

TEST(Borrado, SharedDataIsOnlyReleasedAndStaysIntactForItsOtherHolder)
{
    const QString original = QStringLiteral("contraseña compartida");
    QString compartido = original;
    // Both copies still point at the same characters as the original, as neither has been changed.
    QString otroTitular = compartido;
    // With other holders present, borrar may just let go of the data; overwriting it would change
    // otroTitular as well.
    borrar(compartido);
    EXPECT_TRUE(compartido.isEmpty());
    EXPECT_EQ(otroTitular, original);

    const QByteArray bytes("texto plano compartido");
    QByteArray copia = bytes;
    QByteArray otraCopia = copia;
    borrar(copia);
    EXPECT_TRUE(copia.isEmpty());
    EXPECT_EQ(otraCopia, bytes);
}

TEST(Borrado, OwnCopyIsNeverSharedWithTheOriginal)
{
    const QString original = QStringLiteral("clave maestra");
    // The copy has its own characters from the start, so the wipe below can overwrite them without
    // reaching the original.
    QString propia = copiaPropia(original);
    EXPECT_EQ(propia, original);
    EXPECT_FALSE(propia.isSharedWith(original));
    borrar(propia);
    EXPECT_EQ(original, QStringLiteral("clave maestra"));
    // A null string stays null and does not turn into an empty one.
    EXPECT_TRUE(copiaPropia(QString()).isNull());
}

TEST(Borrado, GrowingKeepsTheBytesAndLeavesSharedDataAlone)
{
    // The text has ten bytes, so a capacity of 4 asks for nothing new, while 4096 forces a larger
    // block.
    struct Caso {
        const char* nombre;
        qsizetype capacidad;
        bool compartir;
    } casos[] = {
        {"room already there", 4, false},
        {"grows", 4096, false},
        {"shared data gets a block of its own", 4096, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QByteArray bytes("0123456789");
        QByteArray otro;
        if (caso.compartir)
            otro = bytes;
        reservarBorrando(bytes, caso.capacidad);
        EXPECT_EQ(bytes, QByteArray("0123456789"));
        // The capacity is a lower bound, since the allocator may round it up.
        EXPECT_GE(bytes.capacity(), caso.capacidad);
        if (caso.compartir) {
            // Growing moves the bytes to a new block; the old one still belongs to the other
            // holder and must not be overwritten.
            EXPECT_FALSE(bytes.isSharedWith(otro));
            EXPECT_EQ(otro, QByteArray("0123456789"));
        }
    }
}

/*
 * Checks the validators of the password and entry forms, which take the typed texts and return
 * either a message for the user or nothing. Tables pair each input with its expected message, and
 * one helper compares the two, with a null pointer standing for "no message". The first-use
 * passwords go through two validators, one for sending the form and a more lenient one for while
 * the user is still typing.
 */
#include "state/validaciones.h"

#include <gtest/gtest.h>

using namespace arcavo;

namespace {
const char* ninguno = nullptr;

void comprobar(const std::optional<QString>& obtenido, const char* esperado)
{
    // A message that should be there but is not shows up as "<nada>" in the failure, instead of an
    // empty optional being read.
    if (esperado)
        EXPECT_EQ(obtenido.value_or(QStringLiteral("<nada>")), QString::fromUtf8(esperado));
    else
        EXPECT_EQ(obtenido, std::nullopt);
}
} // namespace

TEST(Validaciones, FirstUsePasswords)
{
    struct Caso {
        const char* nombre;
        QString clave, repetida;
        const char* alEnviar;
        const char* alEscribir;
    } casos[] = {
        {"both empty", "", "", "Establezca una contraseña maestra para cifrar tu base de datos", ninguno},
        {"only the first typed", "abc", "", "Las contraseñas no coinciden", ninguno},
        {"only the second typed", "", "abcdefgh", "Las contraseñas no coinciden", ninguno},
        {"differ in case", "abcdefgH", "abcdefgh", "Las contraseñas no coinciden", "Las contraseñas no coinciden"},
        {"equal, 7 characters", "abcdefg", "abcdefg", "Establezca una contraseña más segura, de al menos 8 caracteres",
         ninguno},
        {"equal, exactly 8", "abcdefgh", "abcdefgh", ninguno, ninguno},
        {"eight spaces", "        ", "        ", "Establezca una contraseña más segura, de al menos 8 caracteres",
         ninguno},
        {"one letter among spaces", "   a    ", "   a    ",
         "Establezca una contraseña más segura, de al menos 8 caracteres", ninguno},
        {"8 once trimmed, inner space counts", " abc efgh ", " abc efgh ", ninguno, ninguno},
        {"emoji counts as two", "abc😀😀", "abc😀😀", "Establezca una contraseña más segura, de al menos 8 caracteres",
         ninguno},
        {"emoji makes eight", "abcd😀😀", "abcd😀😀", ninguno, ninguno},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Length is counted in UTF-16 units after trimming: "abc" and two emoji make 3 + 2 * 2 =
        // 7, too short, while "abcd" and the same two make 8.
        comprobar(validarClavesDePrimerUso(caso.clave, caso.repetida), caso.alEnviar);
        // While typing, a field still empty or a short password raises no message; two full texts
        // that differ only in case already do.
        comprobar(prevalidarClavesDePrimerUso(caso.clave, caso.repetida), caso.alEscribir);
    }
}

TEST(Validaciones, EntryFields)
{
    comprobar(validarTitulo(""), "Se requiere un título para esta entrada");
    // U+3000, the ideographic space, counts as white space too, so this title is empty once
    // trimmed.
    comprobar(validarTitulo(" \t\u3000"), "Se requiere un título para esta entrada");
    comprobar(validarTitulo("  Banco  "), ninguno);

    comprobar(validarClavesDeEntrada("", ""), ninguno);
    // Entry passwords are compared untrimmed, as a space may be part of one, and two empty ones
    // are accepted.
    comprobar(validarClavesDeEntrada("a ", "a"), "Las contraseñas no coinciden");

    struct Caso {
        const char* correo;
        const char* resultado;
    } correos[] = {
        {"", ninguno},
        {"a@b.c", "Dirección de correo electrónico no válida."},
        {"a@b.co", ninguno},
        {"ab.com", "Dirección de correo electrónico no válida."},
        {"ab@com", "Dirección de correo electrónico no válida."},
        {" @ .  ", ninguno},
    };
    for (const Caso& caso : correos) {
        SCOPED_TRACE(caso.correo);
        comprobar(validarCorreoElectronico(QString::fromUtf8(caso.correo)), caso.resultado);
    }
}

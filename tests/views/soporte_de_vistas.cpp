#include "soporte_de_vistas.h"

#include "boveda_de_prueba.h"
#include "directorio_temporal.h"
#include "inicial.h"
#include "outlined_text_field.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

namespace arcavo::pruebas {

QString rutaDeDatos(const QString& nombre)
{
    return QDir::current().filePath(QStringLiteral("datos/") + nombre);
}

void prepararBoveda(const QString& clave, const QByteArray& elementos)
{
    const QString boveda = rutaDeDatos(QStringLiteral("principal.arcbd"));
    escribirArchivo(rutaDeDatos(QStringLiteral("arcavo.arccf")),
                    R"({"basesDeDatos":[{"ruta":")" + boveda.toUtf8() + R"("}]})");
    escribirBoveda(boveda, clave, R"({"elementos":[)" + elementos + "]}");
}

QByteArray elementoDeGrupo(const QByteArray& identificador, const QByteArray& titulo)
{
    return R"({"tipo":"grupoDeEntradas","entrada":null,"grupoDeEntradas":{"identificador":")" + identificador
        + R"(","titulo":")" + titulo + R"("}})";
}

QByteArray elementoCompleto(const QByteArray& identificador, const QByteArray& titulo, const QByteArray& usuario,
                            const QByteArray& clave, const QByteArray& correo, const QByteArray& url,
                            const QByteArray& notas)
{
    return R"({"tipo":"entrada","entrada":{"identificador":")" + identificador + R"(","grupo":"","titulo":")" + titulo
        + R"(","nombreDeUsuario":")" + usuario + R"(","clave":")" + clave + R"(","correoElectronico":")" + correo
        + R"(","url":")" + url + R"(","notas":")" + notas + R"("},"grupoDeEntradas":null})";
}

void mostrarVentana(Inicial& ventana)
{
    ventana.resize(500, 720);
    ventana.move(10, 10);
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    if (!QTest::qWaitForWindowExposed(&ventana))
        qWarning("la ventana no se mostró");
    esperarAnimaciones();
}

void escribir(material::OutlinedTextField* campo, const QString& texto)
{
    campo->editor()->setFocus();
    QTest::keyClicks(campo->editor(), texto);
}

void reemplazar(material::OutlinedTextField* campo, const QString& texto)
{
    campo->editor()->setFocus();
    QTest::keySequence(campo->editor(), QKeySequence::SelectAll);
    QTest::keyClick(campo->editor(), Qt::Key_Backspace);
    QTest::keyClicks(campo->editor(), texto);
}

void pulsarEnter(material::OutlinedTextField* campo)
{
    campo->editor()->setFocus();
    QTest::keyClick(campo->editor(), Qt::Key_Return);
}

void esperarAnimaciones()
{
    QTest::qWait(350);
}

} // namespace arcavo::pruebas

/*
 * Generates the JSON of a vault in memory, encrypts it in one of two formats and writes it in one
 * go. Both public functions share textoRealista, so for the same n they differ in the encryption
 * and not in the kind of entries.
 */
#include "boveda_realista.h"

#include "storage/base_de_datos.h"
#include "storage/cifrado.h"
#include "storage/clave_maestra.h"
#include "storage/escritor_json.h"

#include <QFile>

#include <random>

namespace arcavo::bench {

namespace {

// The distribution includes both ends, hence the size minus one; the alphabet must not be empty.
QString textoAleatorio(std::mt19937& generador, int longitud, const QString& alfabeto)
{
    std::uniform_int_distribution<int> indice(0, int(alfabeto.size()) - 1);
    QString texto(longitud, Qt::Uninitialized);
    for (QChar& c : texto)
        c = alfabeto[indice(generador)];
    return texto;
}

QByteArray textoRealista(const QString& ruta, int n)
{
    const QString rutaIconos = QStringLiteral("/tmp/icn");
    // Seeded with n, so the random texts repeat from run to run. They also depend on the order of
    // the draws: site, user name, password.
    std::mt19937 generador(n);
    const QString letras = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    const QString simbolos = QStringLiteral(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&*+-=?@^_");
    // Never opened with inicializar; it only supplies new entries to fill in.
    BaseDeDatos base(ruta);
    EscritorJson escritor;
    escritor.abrirObjeto();
    escritor.clave(QLatin1StringView("elementos"));
    escritor.abrirLista();
    for (int i = 0; i < n; ++i) {
        Entrada entrada = base.nuevaEntrada(rutaIconos);
        const QString sitio = textoAleatorio(generador, 8, letras);
        entrada.titulo = QStringLiteral("Cuenta de ") + sitio;
        entrada.nombreDeUsuario = textoAleatorio(generador, 10, letras);
        entrada.clave = textoAleatorio(generador, 20, simbolos);
        entrada.correoElectronico = entrada.nombreDeUsuario + QStringLiteral("@correo.example");
        entrada.url = QStringLiteral("https://www.") + sitio + QStringLiteral(".example/acceso");
        // Entries 0, 5, 10 and so on get a note: 200 of 1,000.
        if (i % 5 == 0)
            entrada.notas = QStringLiteral("Pregunta de seguridad: ¿nombre de tu mascota? Respuesta: Ñandú ") + sitio;
        Elemento::deEntrada(std::move(entrada)).toJson(escritor);
    }
    escritor.cerrarLista();
    escritor.cerrarObjeto();
    return escritor.tomarResultado();
}

void escribir(const QString& ruta, const QByteArray& bytes)
{
    // WriteOnly truncates, so a vault already at that path is replaced.
    QFile archivo(ruta);
    archivo.open(QIODevice::WriteOnly);
    archivo.write(bytes);
}

} // namespace

// Uses the global claveMaestra, which the caller sets beforehand.
void escribirBovedaRealista(const QString& ruta, int n)
{
    escribir(ruta, cifrarUtf8(claveMaestra, textoRealista(ruta, n)));
}

void escribirBovedaRealista(const QString& ruta, int n, const reforzado::Claves& claves)
{
    escribir(ruta, reforzado::sellar(claves, textoRealista(ruta, n)));
}

} // namespace arcavo::bench

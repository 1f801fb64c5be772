// mostrar: an entry's fields for a person, or one field exactly for a script.
#include "cli/campos.h"
#include "cli/comandos.h"
#include "cli/consola.h"
#include "cli/eleccion.h"
#include "cli/texto_visible.h"
#include "storage/texto.h"

namespace arcavo::cli {

namespace {

// The password is never shown, nor its length.
const QString claveOculta = QStringLiteral("••••••••");

// "nombre: valor"; the further lines of a value are indented, so that every
// line that starts at the margin starts a field. Other control characters
// (a carriage return too, which would write over the line) show as marks.
void anexarCampo(QByteArray& salida, QLatin1StringView nombre, const QString& valor)
{
    salida += QByteArray(nombre.data(), nombre.size());
    salida += ": ";
    QString sangrado = textoVisible(valor, true);
    sangrado.replace(QLatin1Char('\n'), QLatin1String("\n  "));
    anexarUtf8(salida, sangrado);
    salida += '\n';
}

} // namespace

void mostrar(Contexto& contexto)
{
    std::optional<QString Entrada::*> soloUno;
    if (const std::optional<QString> nombre = contexto.orden.valor(QStringLiteral("campo"))) {
        soloUno = campoPorNombre(*nombre);
        if (!soloUno)
            throw ErrorDeUso(QStringLiteral("Campo desconocido: «%1».").arg(*nombre), contexto.orden.comando);
    }

    const Entrada& entrada = entradaElegida(contexto.estadoDesbloqueado().baseDeDatosActual(),
                                            contexto.orden.posicionales.first());
    QByteArray& salida = contexto.salida;
    if (soloUno) {
        // Exact, for scripts: the one field as stored.
        anexarUtf8(salida, entrada.*(*soloUno));
        return;
    }
    anexarCampo(salida, QLatin1StringView("identificador"), entrada.identificador);
    if (!entrada.grupo.isEmpty())
        anexarCampo(salida, QLatin1StringView("grupo"), entrada.grupo);
    for (const CampoDeEntrada& campo : camposDeEntrada) {
        const QString& valor = entrada.*campo.miembro;
        const bool oculto = campo.miembro == &Entrada::clave && !valor.isEmpty();
        anexarCampo(salida, campo.nombre, oculto ? claveOculta : valor);
    }
}

} // namespace arcavo::cli

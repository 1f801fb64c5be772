// listar: one line per element, tab-separated, in vault order; the trash's
// entries only with --papelera.
#include "cli/comandos.h"
#include "cli/texto_visible.h"
#include "storage/papelera.h"
#include "storage/texto.h"

#include <QDateTime>

#include <algorithm>

namespace arcavo::cli {

namespace {

// A tab or line break inside a title or an identifier would split its line
// or its columns; any other control character is shown as a mark. An
// identifier is read from the vault file as it is, whoever wrote that file.
QString enUnaLinea(QString texto)
{
    const auto corte = [](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; };
    // Only a text that holds a break is copied to replace it.
    if (std::any_of(texto.cbegin(), texto.cend(), corte))
        std::replace_if(texto.begin(), texto.end(), corte, QLatin1Char(' '));
    return textoVisible(std::move(texto), false);
}

} // namespace

void listar(Contexto& contexto)
{
    const std::vector<Elemento>& elementos = contexto.estadoDesbloqueado().baseDeDatosActual().elementos();
    QByteArray& salida = contexto.salida;
    if (contexto.orden.bandera(QStringLiteral("papelera"))) {
        // Positions stay those of the whole list, as eliminar takes them.
        for (int i : posicionesEnPapelera(elementos)) {
            anexarLineaDeListado(salida, std::size_t(i), elementos[size_t(i)]);
            salida.chop(1);
            salida += '\t';
            salida +=
                QDateTime::fromMSecsSinceEpoch(elementos[size_t(i)].papelera).toString(Qt::ISODate).left(10).toUtf8();
            salida += '\n';
        }
        return;
    }
    salida.reserve(qsizetype(elementos.size()) * 64);
    for (std::size_t i = 0; i < elementos.size(); ++i)
        if (!enPapelera(elementos[i]))
            anexarLineaDeListado(salida, i, elementos[i]);
}

void anexarLineaDeListado(QByteArray& salida, std::size_t i, const Elemento& elemento)
{
    salida += QByteArray::number(qulonglong(i + 1));
    salida += '\t';
    if (elemento.entrada)
        anexarUtf8(salida, enUnaLinea(elemento.entrada->identificador));
    else if (elemento.grupoDeEntradas)
        anexarUtf8(salida, enUnaLinea(elemento.grupoDeEntradas->identificador));
    salida += '\t';
    anexarUtf8(salida, textoDeTipo(elemento.tipo()));
    salida += '\t';
    anexarUtf8(salida, enUnaLinea(elemento.titulo()));
    salida += '\n';
}

} // namespace arcavo::cli

/*
 * Builds the labels and the message line that several views share, with the font and, where
 * needed, a palette colour already set.
 */
#include "views/estilos.h"

#include "views/material/message_line.h"
#include "views/material/theme.h"

namespace arcavo::estilos {

QLabel* texto(const QString& contenido, int tamano, QFont::Weight peso, QWidget* padre)
{
    auto* etiqueta = new QLabel(contenido, padre);
    etiqueta->setFont(material::themeFont(tamano, peso));
    etiqueta->setWordWrap(true);
    // Left to itself, QLabel guesses the format, and a content such as "<b>a</b>" would show as a
    // bold "a".
    etiqueta->setTextFormat(Qt::PlainText);
    return etiqueta;
}

QLabel* encabezadoArcavo(QWidget* padre)
{
    QLabel* encabezado = texto(QStringLiteral("Arcavo"), 30, QFont::Bold, padre);
    encabezado->setAlignment(Qt::AlignCenter);
    QPalette paleta = encabezado->palette();
    paleta.setColor(QPalette::WindowText, azulGris);
    encabezado->setPalette(paleta);
    return encabezado;
}

material::MessageLine* lineaDeMensaje(QWidget* padre)
{
    auto* linea = new material::MessageLine(padre);
    linea->setFont(material::themeFont(14, QFont::Bold));
    QPalette paleta = linea->palette();
    paleta.setColor(QPalette::WindowText, rojoAcento);
    linea->setPalette(paleta);
    // Measured after setFont(), so that the reserved height is that of the bold font.
    linea->setMinimumHeight(linea->fontMetrics().height());
    return linea;
}

} // namespace arcavo::estilos

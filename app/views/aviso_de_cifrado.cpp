/*
 * Draws a rounded banner with a warning and two buttons, and keeps its visibility in step with the
 * application state. The constructor and each cambio signal run actualizar, which computes
 * visibility from the state; no flag is kept here. Closing the banner therefore records the
 * dismissal in the state, while the reinforce button only passes its click on as a signal.
 */
#include "views/aviso_de_cifrado.h"

#include "state/estado_general.h"
#include "views/material/icon_label.h"
#include "views/material/text_button.h"
#include "views/material/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace arcavo {

namespace {
constexpr int radio = 12;
}

// The state is kept by reference, so it must outlive the widget.
AvisoDeCifrado::AvisoDeCifrado(EstadoGeneral& estado, QWidget* padre) : QWidget(padre), _estado(estado)
{
    const material::ColorScheme& colores = material::colors();
    // As high as its text needs, whatever room the page has.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* disposicion = new QHBoxLayout(this);
    disposicion->setContentsMargins(16, 8, 4, 8);
    disposicion->setSpacing(12);
    disposicion->addWidget(new material::IconLabel(material::Icon::Security, colores.onSecondaryContainer,
                                                   material::defaultIconSize, this),
                           0, Qt::AlignVCenter);
    _texto = new QLabel(QStringLiteral("Esta bóveda usa el cifrado original, que una copia robada no resiste."), this);
    _texto->setWordWrap(true);
    _texto->setTextFormat(Qt::PlainText);
    _texto->setFont(material::themeFont(material::TypeStyle::bodyMedium));
    QPalette paleta = _texto->palette();
    paleta.setColor(QPalette::WindowText, colores.onSecondaryContainer);
    _texto->setPalette(paleta);
    disposicion->addWidget(_texto, 1);
    _reforzar = new material::TextButton(QStringLiteral("Reforzar"), this);
    _reforzar->setAccessibleName(QStringLiteral("Reforzar cifrado"));
    disposicion->addWidget(_reforzar, 0, Qt::AlignVCenter);
    _cerrar = new material::IconButton(material::Icon::Close, colores.onSecondaryContainer, this);
    _cerrar->setToolTip(QStringLiteral("Cerrar aviso"));
    _cerrar->setAccessibleName(QStringLiteral("Cerrar aviso"));
    disposicion->addWidget(_cerrar, 0, Qt::AlignVCenter);

    connect(_reforzar, &QAbstractButton::clicked, this, &AvisoDeCifrado::reforzar);
    connect(_cerrar, &QAbstractButton::clicked, this, &AvisoDeCifrado::descartar);
    connect(&_estado, &EstadoGeneral::cambio, this, &AvisoDeCifrado::actualizar);
    // Sets the first visibility, since cambio tells only of later changes.
    actualizar();
}

QString AvisoDeCifrado::texto() const
{
    return _texto->text();
}

void AvisoDeCifrado::actualizar()
{
    setVisible(_estado.baseDeDatosActual().inicializada() && _estado.avisoDeCifradoOriginal());
}

void AvisoDeCifrado::descartar()
{
    // The direct call to actualizar hides the banner whether or not the state emits cambio for a
    // dismissal; running it twice gives the same result.
    _estado.descartarAvisoDeCifradoOriginal();
    actualizar();
}

void AvisoDeCifrado::paintEvent(QPaintEvent*)
{
    // The widget paints its own background, and its children are drawn over it afterwards. Without
    // a pen the shape has no outline, only the fill with its corners.
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(material::colors().secondaryContainer);
    pintor.drawRoundedRect(QRectF(rect()), radio, radio);
}

} // namespace arcavo

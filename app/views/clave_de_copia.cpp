/*
 * Asks for a password in a sheet and returns it to the caller like an ordinary function result.
 * The form turns its field and buttons into one signal, respondido, and knows nothing of the
 * sheet; preguntarClaveDeCopia runs a local event loop until that signal or the sheet's closing
 * ends it.
 */
#include "views/clave_de_copia.h"

#include "views/estilos.h"
#include "views/material/filled_button.h"
#include "views/material/modal_bottom_sheet.h"
#include "views/material/outlined_text_field.h"
#include "views/material/theme.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace arcavo {

FormularioDeClaveDeCopia::FormularioDeClaveDeCopia(const QString& nombre, QWidget* padre) : QWidget(padre)
{
    const QString encabezado = QStringLiteral("Contraseña de la otra copia");
    // The sheet that holds the form is a dialog named by its heading.
    setAccessibleName(encabezado);
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(16);
    columna->addWidget(estilos::texto(encabezado, 18, QFont::Bold));
    QLabel* parrafo = estilos::texto(
        QStringLiteral("«%1» está cifrada con otra contraseña maestra. Escriba la contraseña de esa copia para "
                       "combinarla.")
            .arg(nombre),
        14);
    parrafo->setWordWrap(true);
    columna->addWidget(parrafo);
    _clave = new material::OutlinedTextField(QStringLiteral("Contraseña de la copia"), this);
    _clave->setIcon(material::Icon::Lock, material::colors().onSurfaceVariant);
    _clave->setObscured(true);
    columna->addWidget(_clave);

    auto* botones = new QHBoxLayout;
    botones->setSpacing(20);
    botones->addStretch(1);
    _cancelar = new material::FilledButton(QStringLiteral("Cancelar"), material::FilledButton::Variant::Light, this);
    _combinar = new material::FilledButton(QStringLiteral("Combinar"), material::FilledButton::Variant::Filled, this);
    _cancelar->setAccessibleName(_cancelar->text());
    _combinar->setAccessibleName(_combinar->text());
    botones->addWidget(_cancelar);
    botones->addWidget(_combinar);
    columna->addLayout(botones);

    // Shared by the field's submission and "Combinar". An empty field sends nothing and leaves the
    // sheet open, because an empty answer means cancelled.
    const auto combinar = [this] {
        if (!_clave->text().isEmpty())
            emit respondido(_clave->text());
    };
    connect(_clave, &material::OutlinedTextField::submitted, this, combinar);
    connect(_combinar, &QAbstractButton::clicked, this, combinar);
    connect(_cancelar, &QAbstractButton::clicked, this, [this] { emit respondido(QString()); });
}

void FormularioDeClaveDeCopia::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    // Only the first showing moves the focus; a later one leaves it where it was.
    if (!_mostrado) {
        _mostrado = true;
        _clave->setFocus(Qt::OtherFocusReason);
    }
}

QString preguntarClaveDeCopia(QWidget* padre, const QString& nombre)
{
    // padre must not be null. Other events are handled while this waits, so the caller's state may
    // have changed by the time it returns.
    auto* formulario = new FormularioDeClaveDeCopia(nombre);
    // The sheet can be deleted while the loop runs; the pointer then turns null and the dismissal
    // below is skipped.
    QPointer<material::ModalBottomSheet> hoja = material::ModalBottomSheet::open(padre->window(), formulario,
                                                                                 QMargins(28, 28, 28, 28));
    QString clave;
    QEventLoop espera;
    // espera is the context object, so the connection ends with this call and the lambda cannot
    // reach its captured locals afterwards.
    QObject::connect(formulario, &FormularioDeClaveDeCopia::respondido, &espera, [&](const QString& dada) {
        clave = dada;
        espera.quit();
    });
    // Esc, the scrim or a lock take the sheet away unanswered: cancelled.
    QObject::connect(hoja, &material::ModalBottomSheet::closed, &espera, &QEventLoop::quit);
    espera.exec();
    // After an answer the sheet is still open and has to be dismissed; one that is already closing
    // is left to finish.
    if (hoja && !hoja->isClosing())
        hoja->dismiss();
    return clave;
}

} // namespace arcavo

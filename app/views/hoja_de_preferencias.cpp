/*
 * Builds the preferences form from the values in use and hands the edited ones back when the user
 * saves. Opening it puts the form in a sheet and ties its success signal to a notice on the page
 * behind. A save gathers the controls into one Preferencias value: an error leaves the sheet open
 * with a red notice, while success emits guardadas first and then dismisses the sheet. Cancelling
 * dismisses it without saving anything.
 */
#include "views/hoja_de_preferencias.h"

#include "views/estilos.h"
#include "views/material/checkbox.h"
#include "views/material/filled_button.h"
#include "views/material/modal_bottom_sheet.h"
#include "views/material/snackbar.h"
#include "views/preferencias_en_uso.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSpinBox>
#include <QVBoxLayout>

namespace arcavo {

namespace {

// A number with its label above it; the label names the field for a
// screen reader too.
QSpinBox* campoNumerico(QVBoxLayout* columna, const QString& etiqueta, int minimo, int maximo, const QString& sufijo,
                        QWidget* padre)
{
    auto* texto = estilos::texto(etiqueta, 14, QFont::Normal, padre);
    auto* campo = new QSpinBox(padre);
    // The spin box holds typed and programmatic values inside this range, so guardar() needs no
    // check of its own.
    campo->setRange(minimo, maximo);
    campo->setSuffix(sufijo);
    campo->setAccessibleName(etiqueta);
    campo->setAccessibleDescription(QStringLiteral("De %1 a %2").arg(minimo).arg(maximo));
    campo->setMinimumHeight(40);
    texto->setBuddy(campo);
    columna->addWidget(texto);
    columna->addWidget(campo);
    return campo;
}

} // namespace

material::ModalBottomSheet* HojaDePreferencias::abrir(QWidget* desde)
{
    auto* contenido = new HojaDePreferencias;
    auto* hoja = material::ModalBottomSheet::open(desde->window(), contenido, QMargins(28, 28, 28, 28));
    // The page can be destroyed while the sheet is open, so the lambda holds a guarded pointer
    // that turns null then. With contenido as the context object, the connection ends with the
    // form.
    QPointer<QWidget> pagina(desde);
    connect(contenido, &HojaDePreferencias::guardadas, contenido, [pagina] {
        if (!pagina)
            return;
        if (auto* anfitrion = material::SnackbarHost::of(pagina))
            anfitrion->showSnackbar(QStringLiteral("Preferencias guardadas"), estilos::azulGris);
    });
    return hoja;
}

HojaDePreferencias::HojaDePreferencias(QWidget* padre) : QWidget(padre)
{
    const QString encabezado = QStringLiteral("Preferencias");
    // The sheet that holds the form is a dialog named by its heading.
    setAccessibleName(encabezado);
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(8);
    columna->addWidget(estilos::texto(encabezado, 18, QFont::Bold, this));
    columna->addSpacing(8);

    _minutos = campoNumerico(columna, QStringLiteral("Bloquear tras estos minutos sin actividad"),
                             Preferencias::minimoMinutosDeBloqueo, Preferencias::maximoMinutosDeBloqueo,
                             QStringLiteral(" min"), this);
    columna->addSpacing(8);
    _segundos = campoNumerico(columna, QStringLiteral("Borrar del portapapeles lo copiado tras estos segundos"),
                              Preferencias::minimoSegundosDelPortapapeles, Preferencias::maximoSegundosDelPortapapeles,
                              QStringLiteral(" s"), this);
    columna->addSpacing(8);
    _iconos = new material::Checkbox(QStringLiteral("Mostrar los iconos de los sitios"), this);
    _iconos->setAccessibleName(_iconos->text());
    _iconos->setToolTip(QStringLiteral("Los iconos se piden a cada sitio por internet"));
    columna->addWidget(_iconos);

    // Filled in after campoNumerico has set the ranges: a QSpinBox starts with 0 to 99 and would
    // cut a larger value down to 99.
    const Preferencias& actuales = PreferenciasEnUso::instancia().actuales();
    _minutos->setValue(actuales.minutosDeBloqueo);
    _segundos->setValue(actuales.segundosDelPortapapeles);
    _iconos->setChecked(actuales.iconosDeSitios);

    columna->addSpacing(12);
    auto* botones = new QHBoxLayout;
    botones->setSpacing(20);
    botones->addStretch(1);
    _cancelar = new material::FilledButton(QStringLiteral("Cancelar"), material::FilledButton::Variant::Light, this);
    _guardar = new material::FilledButton(QStringLiteral("Guardar"), material::FilledButton::Variant::Filled, this);
    botones->addWidget(_cancelar);
    botones->addWidget(_guardar);
    columna->addLayout(botones);

    // The sheet is looked up at the click, because the form is constructed before abrir() puts it
    // in one. Without a sheet around it, the button does nothing.
    connect(_cancelar, &QAbstractButton::clicked, this, [this] {
        if (auto* hoja = material::ModalBottomSheet::of(this))
            hoja->dismiss();
    });
    connect(_guardar, &QAbstractButton::clicked, this, &HojaDePreferencias::guardar);
}

void HojaDePreferencias::guardar()
{
    // This starts as a fresh Preferencias, not as a copy of the current one: a field added there
    // without a control here would be saved with its initial value.
    Preferencias nuevas;
    nuevas.minutosDeBloqueo = _minutos->value();
    nuevas.segundosDelPortapapeles = _segundos->value();
    nuevas.iconosDeSitios = _iconos->isChecked();
    // A returned text means failure. Leaving here skips both guardadas and the dismissal, so the
    // controls keep what was chosen and the user can try again.
    if (const std::optional<QString> error = PreferenciasEnUso::instancia().guardar(nuevas)) {
        if (auto* anfitrion = material::SnackbarHost::of(this))
            anfitrion->showSnackbar(*error, estilos::rojoAcento);
        return;
    }
    // A slot connected to guardadas may destroy this form, so no member is touched after the emit
    // until the guarded pointer shows that it still exists.
    QPointer<HojaDePreferencias> yo(this);
    emit guardadas();
    if (yo)
        if (auto* hoja = material::ModalBottomSheet::of(this))
            hoja->dismiss();
}

} // namespace arcavo

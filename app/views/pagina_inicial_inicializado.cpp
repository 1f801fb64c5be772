#include "pagina_inicial_inicializado.h"

#include "entrada_formulario.h"
#include "estado_general.h"
#include "estilos.h"
#include "floating_action_button.h"
#include "menu_de_transferencia.h"
#include "modal_bottom_sheet.h"
#include "pagina_inicial_con_elementos.h"
#include "pagina_inicial_sin_elementos.h"
#include "snackbar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace arcavo {

namespace {
constexpr int margenDelBoton = 16;
} // namespace

PaginaInicialInicializado::PaginaInicialInicializado(EstadoGeneral& estado, QWidget* padre)
    : QWidget(padre), _estado(estado)
{
    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(0);
    // The top bar: the overflow menu at its right end.
    auto* barra = new QHBoxLayout;
    barra->setContentsMargins(8, 4, 8, 4);
    barra->addStretch();
    _transferencia = new MenuDeTransferencia(_estado, this);
    barra->addWidget(_transferencia);
    disposicion->addLayout(barra);
    _agregar = new material::FloatingActionButton(material::Icon::Add, QStringLiteral("Agregar nueva entrada"), this);
    connect(_agregar, &QAbstractButton::clicked, this, [this] { abrirDialogo(); });
    _avisos = new material::SnackbarHost(this);
    connect(&_estado, &EstadoGeneral::cambio, this, &PaginaInicialInicializado::construir);
    construir();
    // A vault file found at the new vault's path was moved aside, not lost:
    // the notice names it, and stays long enough to be read (it covers the
    // add button meanwhile, so not for ever).
    if (const std::optional<QString>& apartada = _estado.baseDeDatosApartada())
        _avisos->showSnackbar(QStringLiteral("Ya había un archivo de base de datos en esa ruta; se conserva como %1")
                                  .arg(*apartada),
                              estilos::azulGris, std::chrono::seconds(20));
}

void PaginaInicialInicializado::construir()
{
    const bool hayElementos = !_estado.baseDeDatosActual().elementos().empty();
    const bool esLista = qobject_cast<PaginaInicialConElementos*>(_cuerpo) != nullptr;
    if (_cuerpo && hayElementos == esLista)
        return; // the list follows the vault by itself
    if (_cuerpo) {
        layout()->removeWidget(_cuerpo);
        _cuerpo->hide();
        _cuerpo->deleteLater();
    }
    if (hayElementos)
        _cuerpo = new PaginaInicialConElementos(_estado, [this](int index) { editarEntrada(index); }, this);
    else
        _cuerpo = new PaginaInicialSinElementos(this);
    layout()->addWidget(_cuerpo);
    _cuerpo->show();
    _agregar->raise();
}

material::ModalBottomSheet* PaginaInicialInicializado::abrirDialogo(const Entrada* entrada)
{
    auto* formulario = new EntradaFormulario(_estado, entrada);
    return material::ModalBottomSheet::open(window(), formulario, QMargins(28, 28, 28, 28));
}

void PaginaInicialInicializado::editarEntrada(int index)
{
    const auto& elementos = _estado.baseDeDatosActual().elementos();
    if (index < 0 || index >= int(elementos.size()) || !elementos[size_t(index)].entrada)
        return;
    abrirDialogo(elementos[size_t(index)].entrada.get());
}

void PaginaInicialInicializado::colocarBoton()
{
    const QSize tamano = _agregar->size();
    const int sombra = material::FloatingActionButton::shadowMargin;
    _agregar->move(width() - margenDelBoton - tamano.width() + sombra, height() - margenDelBoton - tamano.height() + sombra);
    _agregar->raise();
}

void PaginaInicialInicializado::resizeEvent(QResizeEvent* evento)
{
    QWidget::resizeEvent(evento);
    colocarBoton();
}

} // namespace arcavo

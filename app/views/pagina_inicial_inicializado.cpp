#include "views/pagina_inicial_inicializado.h"

#include "state/estado_general.h"
#include "storage/papelera.h"
#include "views/aviso_de_cifrado.h"
#include "views/detalles_de_entrada.h"
#include "views/entrada_formulario.h"
#include "views/estilos.h"
#include "views/formulario_de_clave_maestra.h"
#include "views/material/dialog.h"
#include "views/material/floating_action_button.h"
#include "views/material/icon_label.h"
#include "views/material/modal_bottom_sheet.h"
#include "views/material/popup_menu.h"
#include "views/material/search_bar.h"
#include "views/material/snackbar.h"
#include "views/material/theme.h"
#include "views/menu_de_opciones.h"
#include "views/pagina_inicial_con_elementos.h"
#include "views/pagina_inicial_sin_elementos.h"
#include "views/portapapeles_secreto.h"
#include "views/preferencias_en_uso.h"
#include "views/seguimiento_de_la_boveda.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace arcavo {

namespace {
constexpr int margenDelBoton = 16;
std::optional<std::chrono::milliseconds> esperaDeBloqueoDePrueba;
std::chrono::milliseconds prorrogaPorCambios = PaginaInicialInicializado::prorrogaPorCambiosNormal;

bool esEntradaDelUsuario(QEvent::Type tipo)
{
    switch (tipo) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate: return true;
    default: return false;
    }
}
} // namespace

PaginaInicialInicializado::PaginaInicialInicializado(EstadoGeneral& estado, QWidget* padre)
    : QWidget(padre), _estado(estado), _inactividad(new QTimer(this))
{
    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(0);

    auto* barra = new QHBoxLayout;
    barra->setContentsMargins(16, 8, 8, 8);
    barra->setSpacing(8);
    _busqueda = new material::SearchBar(QStringLiteral("Buscar"), this);
    _bloquear = new material::IconButton(material::Icon::Lock, material::colors().onSurfaceVariant, this);
    _bloquear->setToolTip(QStringLiteral("Bloquear (Ctrl+L)"));
    _bloquear->setAccessibleName(QStringLiteral("Bloquear"));
    barra->addWidget(_busqueda, 1);
    barra->addWidget(_bloquear);
    _opciones = new MenuDeOpciones(_estado, this);
    connect(_opciones, &MenuDeOpciones::respondida, this, [this] {
        if (_bloqueoTrasPregunta)
            bloquear();
    });
    barra->addWidget(_opciones);
    disposicion->addLayout(barra);
    _avisoDeCifrado = new AvisoDeCifrado(_estado, this);
    auto* margenDelAvisoDeCifrado = new QHBoxLayout;
    margenDelAvisoDeCifrado->setContentsMargins(16, 0, 16, 8);
    margenDelAvisoDeCifrado->addWidget(_avisoDeCifrado);
    disposicion->addLayout(margenDelAvisoDeCifrado);
    connect(_avisoDeCifrado, &AvisoDeCifrado::reforzar, this, &PaginaInicialInicializado::abrirReforzarCifrado);

    // The list, and the chosen entry's details beside it in a wide window.
    _paneles = new QWidget(this);
    auto* disposicionDePaneles = new QHBoxLayout(_paneles);
    disposicionDePaneles->setContentsMargins(0, 0, 0, 0);
    disposicionDePaneles->setSpacing(0);
    _divisor = new QWidget(_paneles);
    _divisor->setFixedWidth(1);
    _divisor->setAutoFillBackground(true);
    QPalette paletaDelDivisor = _divisor->palette();
    paletaDelDivisor.setColor(QPalette::Window, material::colors().outlineVariant);
    _divisor->setPalette(paletaDelDivisor);
    _detalles = new DetallesDeEntrada(_estado, _paneles);
    disposicionDePaneles->addWidget(_divisor);
    disposicionDePaneles->addWidget(_detalles, 3);
    connect(_detalles, &DetallesDeEntrada::reconstruida, this, &PaginaInicialInicializado::encadenarTabulacion);
    disposicion->addWidget(_paneles, 1);
    connect(_detalles, &DetallesDeEntrada::editar, this,
            [this](const QString& identificador) { editarEntrada(identificador); });

    _agregar = new material::FloatingActionButton(material::Icon::Add, QStringLiteral("Agregar nueva entrada"), this);
    _agregar->setToolTip(QStringLiteral("Agregar nueva entrada (Ctrl+N)"));
    _busqueda->lineEdit()->setToolTip(QStringLiteral("Buscar (Ctrl+F)"));
    connect(_agregar, &QAbstractButton::clicked, this, [this] { abrirDialogo(); });
    connect(_bloquear, &QAbstractButton::clicked, this, &PaginaInicialInicializado::solicitarBloqueo);
    _avisos = new material::SnackbarHost(this);
    // The add button moves up above a notice bar, as Material's does.
    connect(_avisos, &material::SnackbarHost::occupiedHeightChanged, this, [this](int altura) {
        _alturaDelAviso = altura;
        colocarBoton();
    });
    connect(_busqueda->lineEdit(), &QLineEdit::textChanged, this, &PaginaInicialInicializado::filtrar);
    _busqueda->lineEdit()->installEventFilter(this);

    auto* buscar = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    buscar->setContext(Qt::WidgetWithChildrenShortcut);
    connect(buscar, &QShortcut::activated, this, [this] {
        _busqueda->lineEdit()->setFocus(Qt::ShortcutFocusReason);
        _busqueda->lineEdit()->selectAll();
    });
    auto* nueva = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    nueva->setContext(Qt::WidgetWithChildrenShortcut);
    connect(nueva, &QShortcut::activated, this, [this] { abrirDialogo(); });

    _inactividad->setSingleShot(true);
    connect(_inactividad, &QTimer::timeout, this, &PaginaInicialInicializado::sinActividad);
    _inactividad->start(esperaDeBloqueo());
    qApp->installEventFilter(this);
    // A new wait counts from now, as if the user had just touched the window
    // (a sheet with changes keeps its extra time).
    connect(&PreferenciasEnUso::instancia(), &PreferenciasEnUso::cambiadas, this, [this] {
        if (_inactividad->isActive() && !_enProrroga)
            _inactividad->start(esperaDeBloqueo());
    });

    connect(&_estado, &EstadoGeneral::cambio, this, &PaginaInicialInicializado::construir);
    construir();
    // A vault file found at the new vault's path was moved aside, not lost:
    // the notice names it, and stays long enough to be read (it covers the
    // add button meanwhile, so not for ever).
    if (const std::optional<QString>& apartada = _estado.baseDeDatosApartada())
        _avisos->showSnackbar(
            QStringLiteral("Ya había un archivo de base de datos en esa ruta; se conserva como %1").arg(*apartada),
            estilos::azulGris, std::chrono::seconds(20));

    // The vault follows its file from the unlock on: conflict copies a sync
    // service left while it was locked are merged now.
    _seguimiento = new SeguimientoDeLaBoveda(_estado, this);
    connect(_seguimiento, &SeguimientoDeLaBoveda::aviso, this, [this](const QString& texto, bool esError) {
        material::Snackbar* barra = _avisos->showSnackbar(texto, esError ? estilos::rojoAcento : estilos::azulGris,
                                                          std::chrono::seconds(10));
        // An original-format copy in the reinforced vault's place is left
        // alone; the open vault can be written back over it.
        if (texto == EstadoGeneral::mensajeDeCopiaOriginal())
            barra->setAction(QStringLiteral("Escribir la bóveda abierta"), [this] {
                const Resultado<QString> hecho = _estado.escribirSobreCopiaOriginal();
                _avisos->showSnackbar(
                    hecho.correcto() ? QStringLiteral("Bóveda escrita de nuevo; la copia sustituida se conserva "
                                                      "como %1")
                                           .arg(hecho.resumen())
                                     : hecho.mensaje(),
                    hecho.correcto() ? estilos::azulGris : estilos::rojoAcento, std::chrono::seconds(20));
            });
    });
    _seguimiento->revisar();
}

void PaginaInicialInicializado::construir()
{
    if (!_estado.baseDeDatosActual().inicializada())
        return; // locked: the start page replaces this view
    // Entries in the trash are not shown: a vault with only those is empty here.
    const auto& elementos = _estado.baseDeDatosActual().elementos();
    const bool hayElementos = std::any_of(elementos.begin(), elementos.end(),
                                          [](const Elemento& elemento) { return !enPapelera(elemento); });
    const bool esLista = qobject_cast<PaginaInicialConElementos*>(_cuerpo) != nullptr;
    if (_cuerpo && hayElementos == esLista)
        return; // the list follows the vault by itself
    if (_cuerpo) {
        _paneles->layout()->removeWidget(_cuerpo);
        _cuerpo->hide();
        _cuerpo->deleteLater();
    }
    _detalles->mostrar(QString());
    if (hayElementos) {
        auto* lista = new PaginaInicialConElementos(
            _estado, [this](const QString& identificador) { editarEntrada(identificador); }, _paneles);
        lista->filtrar(_busqueda->text());
        connect(lista, &PaginaInicialConElementos::eleccionCambiada, _detalles, &DetallesDeEntrada::mostrar);
        connect(lista, &PaginaInicialConElementos::verEntrada, this, &PaginaInicialInicializado::verEntrada);
        // The scrollbar comes and goes with the rows; the add button follows.
        connect(lista->lista()->verticalScrollBar(), &QScrollBar::rangeChanged, this,
                &PaginaInicialInicializado::colocarBoton, Qt::QueuedConnection);
        _cuerpo = lista;
    } else {
        _cuerpo = new PaginaInicialSinElementos(_paneles);
    }
    // The body takes the room left below the bars, the notice too.
    static_cast<QHBoxLayout*>(_paneles->layout())->insertWidget(0, _cuerpo, 2);
    _cuerpo->show();
    actualizarPaneles();
    _agregar->raise();
    // Tab follows the eye: the list, then the add button below it.
    if (auto* lista = qobject_cast<PaginaInicialConElementos*>(_cuerpo))
        QWidget::setTabOrder(lista->lista(), _agregar);
}

void PaginaInicialInicializado::filtrar()
{
    if (auto* lista = qobject_cast<PaginaInicialConElementos*>(_cuerpo))
        lista->filtrar(_busqueda->text());
}

material::ModalBottomSheet* PaginaInicialInicializado::abrirDialogo(const Entrada* entrada)
{
    auto* formulario = new EntradaFormulario(_estado, entrada);
    auto* hoja = material::ModalBottomSheet::open(window(), formulario, QMargins(28, 28, 28, 28));
    QPointer<material::ModalBottomSheet> abierta(hoja);
    QPointer<PaginaInicialInicializado> vista(this);
    hoja->setDismissGuard([abierta, vista, formulario] {
        if (!abierta)
            return;
        if (!formulario->hayCambios() || !vista) {
            abierta->dismiss();
            return;
        }
        vista->preguntarDescarte([abierta] {
            if (abierta)
                abierta->dismiss();
        });
    });
    return hoja;
}

bool PaginaInicialInicializado::dosPaneles() const
{
    return width() >= anchoDeDosPaneles && qobject_cast<PaginaInicialConElementos*>(_cuerpo) != nullptr;
}

void PaginaInicialInicializado::encadenarTabulacion()
{
    // The details' controls are made after the list, so they would come
    // last in the window's chain, after the add button.
    auto* lista = qobject_cast<PaginaInicialConElementos*>(_cuerpo.data());
    if (!lista)
        return;
    QWidget* anterior = lista->lista();
    for (QWidget* control : _detalles->findChildren<QWidget*>())
        if ((control->focusPolicy() & Qt::TabFocus) && control->isEnabled()) {
            QWidget::setTabOrder(anterior, control);
            anterior = control;
        }
}

void PaginaInicialInicializado::actualizarPaneles()
{
    const bool dos = dosPaneles();
    _divisor->setVisible(dos);
    _detalles->setVisible(dos);
    colocarBoton();
}

material::ModalBottomSheet* PaginaInicialInicializado::verEntrada(const QString& identificador)
{
    if (dosPaneles()) {
        if (auto* lista = qobject_cast<PaginaInicialConElementos*>(_cuerpo))
            lista->elegir(identificador);
        return nullptr;
    }
    auto* detalles = new DetallesDeEntrada(_estado);
    detalles->mostrar(identificador);
    auto* hoja = material::ModalBottomSheet::open(window(), detalles, QMargins(4, 0, 4, 16));
    QPointer<material::ModalBottomSheet> abierta(hoja);
    connect(detalles, &DetallesDeEntrada::editar, this, [this, abierta](const QString& elegida) {
        if (abierta)
            abierta->dismiss();
        editarEntrada(elegida);
    });
    // An entry removed meanwhile leaves nothing to show.
    connect(&_estado, &EstadoGeneral::cambio, hoja, [abierta, detalles] {
        if (abierta && !detalles->entrada())
            abierta->dismiss();
    });
    return hoja;
}

material::ModalBottomSheet* PaginaInicialInicializado::abrirReforzarCifrado()
{
    return FormularioDeClaveMaestra::abrir(_estado, FormularioDeClaveMaestra::Operacion::reforzarCifrado, this);
}

void PaginaInicialInicializado::editarEntrada(int index)
{
    const auto& elementos = _estado.baseDeDatosActual().elementos();
    if (index < 0 || index >= int(elementos.size()) || !elementos[size_t(index)].entrada)
        return;
    abrirDialogo(elementos[size_t(index)].entrada.get());
}

void PaginaInicialInicializado::editarEntrada(const QString& identificador)
{
    for (const Elemento& elemento : _estado.baseDeDatosActual().elementos())
        if (elemento.entrada && elemento.entrada->identificador == identificador) {
            abrirDialogo(elemento.entrada.get());
            return;
        }
}

void PaginaInicialInicializado::preguntarDescarte(std::function<void()> alDescartar)
{
    // One question at a time (an answered one is hidden until deleted).
    for (auto* pregunta : window()->findChildren<material::Dialog*>(QString(), Qt::FindDirectChildrenOnly))
        if (pregunta->isVisible())
            return;
    QWidget* antes = window()->focusWidget();
    QPointer<QWidget> foco(antes);
    material::Dialog::ask(window(), QStringLiteral("¿Descartar los cambios?"), QStringLiteral("Descartar"),
                          QStringLiteral("Seguir editando"),
                          [foco, alDescartar = std::move(alDescartar)](bool descartar) {
                              if (descartar)
                                  alDescartar();
                              else if (foco)
                                  foco->setFocus(Qt::OtherFocusReason);
                          });
}

EntradaFormulario* PaginaInicialInicializado::formularioAbierto() const
{
    for (auto* hoja : window()->findChildren<material::ModalBottomSheet*>(QString(), Qt::FindDirectChildrenOnly))
        if (!hoja->isClosing())
            if (auto* formulario = qobject_cast<EntradaFormulario*>(hoja->content()))
                return formulario;
    return nullptr;
}

FormularioDeClaveMaestra* PaginaInicialInicializado::cambioDeClaveEnCurso() const
{
    for (auto* hoja : window()->findChildren<material::ModalBottomSheet*>(QString(), Qt::FindDirectChildrenOnly))
        if (auto* formulario = qobject_cast<FormularioDeClaveMaestra*>(hoja->content());
            formulario && formulario->trabajando())
            return formulario;
    return nullptr;
}

void PaginaInicialInicializado::solicitarBloqueo()
{
    if (EntradaFormulario* formulario = formularioAbierto(); formulario && formulario->hayCambios()) {
        QPointer<PaginaInicialInicializado> vista(this);
        preguntarDescarte([vista] {
            if (vista)
                vista->bloquear();
        });
        return;
    }
    bloquear();
}

void PaginaInicialInicializado::bloquear()
{
    // The state would finish the change on a locked vault; it ends first,
    // with its sheet open, and the lock follows.
    if (FormularioDeClaveMaestra* enCurso = cambioDeClaveEnCurso()) {
        if (!_bloqueoPendiente) {
            _bloqueoPendiente = true;
            connect(enCurso, &FormularioDeClaveMaestra::trabajoTerminado, this, &PaginaInicialInicializado::bloquear,
                    Qt::QueuedConnection);
        }
        return;
    }
    // A question of the menu returns into this view, which the lock lets go:
    // the lock comes as soon as it is answered.
    if (_opciones->preguntando()) {
        _bloqueoTrasPregunta = true;
        return;
    }
    if (_capasPorCerrar > 0)
        return;
    _bloqueoPendiente = false;
    _bloqueoTrasPregunta = false;
    _enProrroga = false;
    _inactividad->stop();
    PortapapelesSecreto::instancia().limpiar();
    _detalles->mostrar(QString());
    // Nothing that shows vault content outlives the lock, not even for the
    // length of a closing animation. The sheets share the vault's texts, so
    // the vault closes (and wipes them) only once the sheets are gone; they
    // go at the next turn of the event loop, since the lock may come from
    // inside one of them.
    QWidget* capa = window();
    for (QWidget* hijo : capa->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (qobject_cast<material::ModalBottomSheet*>(hijo) || qobject_cast<material::PopupMenu*>(hijo)
            || qobject_cast<material::Dialog*>(hijo)) {
            hijo->hide();
            ++_capasPorCerrar;
            connect(
                hijo, &QObject::destroyed, this,
                [this] {
                    if (--_capasPorCerrar == 0)
                        cerrarBoveda();
                },
                Qt::QueuedConnection);
            hijo->deleteLater();
        }
    if (_capasPorCerrar == 0)
        cerrarBoveda();
}

void PaginaInicialInicializado::cerrarBoveda()
{
    if (!_avisoAlBloquear.isEmpty())
        emit avisoAlBloquear(std::exchange(_avisoAlBloquear, QString()));
    _estado.bloquear();
}

void PaginaInicialInicializado::sinActividad()
{
    // Typed changes in an open sheet hold the lock off, for a while only: a
    // sheet left on screen must not keep the vault open.
    if (EntradaFormulario* formulario = formularioAbierto(); formulario && formulario->hayCambios()) {
        if (!_enProrroga) {
            _enProrroga = true;
            _inactividad->start(prorrogaPorCambios);
            return;
        }
        _avisoAlBloquear = QStringLiteral("Se descartaron los cambios sin guardar al bloquear.");
    }
    bloquear();
}

bool PaginaInicialInicializado::eventFilter(QObject* observado, QEvent* evento)
{
    if (esEntradaDelUsuario(evento->type()) && _inactividad->isActive()) {
        _enProrroga = false;
        _inactividad->start(esperaDeBloqueo());
    }
    // Ctrl+L anywhere in the window, over an open sheet too: seen here before
    // a text field can take the key for itself.
    if (evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        auto* widget = qobject_cast<QWidget*>(observado);
        if (tecla->key() == Qt::Key_L && tecla->modifiers() == Qt::ControlModifier && widget
            && widget->window() == window() && isVisible()) {
            solicitarBloqueo();
            return true;
        }
        // Ctrl+Q asks first, as the lock does, when an open sheet has
        // changes; the window closes otherwise.
        if (tecla->key() == Qt::Key_Q && tecla->modifiers() == Qt::ControlModifier && widget
            && widget->window() == window() && isVisible()) {
            QPointer<QWidget> ventana(window());
            if (EntradaFormulario* formulario = formularioAbierto(); formulario && formulario->hayCambios())
                preguntarDescarte([ventana] {
                    if (ventana)
                        ventana->close();
                });
            else
                ventana->close();
            return true;
        }
    }
    if (observado == _busqueda->lineEdit() && evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        auto* lista = qobject_cast<PaginaInicialConElementos*>(_cuerpo);
        if (tecla->key() == Qt::Key_Escape) {
            // The row that was current among the results stays current in
            // the whole list.
            const QString actual = lista ? lista->identificadorActual() : QString();
            _busqueda->lineEdit()->clear();
            if (lista)
                lista->enfocarFila(actual);
            return true;
        }
        if (tecla->key() == Qt::Key_Down && lista) {
            lista->enfocarPrimeraFila();
            return true;
        }
    }
    return QWidget::eventFilter(observado, evento);
}

void PaginaInicialInicializado::colocarBoton()
{
    const QSize tamano = _agregar->size();
    const int sombra = material::FloatingActionButton::shadowMargin;
    const int abajo = std::max(margenDelBoton, _alturaDelAviso + margenDelBoton);
    // With two panes the button belongs to the list's.
    const int derecha = dosPaneles() && _cuerpo ? _paneles->mapTo(this, _cuerpo->geometry().topRight()).x() + 1
                                                : width();
    // Clear of the list's scrollbar, which stays within reach.
    int barra = 0;
    if (auto* lista = qobject_cast<PaginaInicialConElementos*>(_cuerpo);
        lista && lista->lista()->verticalScrollBar()->isVisible())
        barra = lista->lista()->verticalScrollBar()->width();
    _agregar->move(derecha - barra - margenDelBoton - tamano.width() + sombra,
                   height() - abajo - tamano.height() + sombra);
    _agregar->raise();
}

void PaginaInicialInicializado::resizeEvent(QResizeEvent* evento)
{
    QWidget::resizeEvent(evento);
    actualizarPaneles();
    // The list's pane has its new width once laid out.
    QTimer::singleShot(0, this, &PaginaInicialInicializado::colocarBoton);
}

void PaginaInicialInicializado::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    // Straight after unlocking, typing searches.
    if (!_mostrada) {
        _mostrada = true;
        _busqueda->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
}

std::chrono::milliseconds PaginaInicialInicializado::esperaDeBloqueo()
{
    return esperaDeBloqueoDePrueba.value_or(
        std::chrono::minutes(PreferenciasEnUso::instancia().actuales().minutosDeBloqueo));
}

void PaginaInicialInicializado::ponerEsperaDeBloqueoDePrueba(std::optional<std::chrono::milliseconds> espera,
                                                             std::chrono::milliseconds prorroga)
{
    esperaDeBloqueoDePrueba = espera;
    prorrogaPorCambios = prorroga;
}

} // namespace arcavo

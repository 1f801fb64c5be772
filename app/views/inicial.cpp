#include "views/inicial.h"

#include "state/estado_general.h"
#include "views/estilos.h"
#include "views/material/accessibility.h"
#include "views/material/snackbar.h"
#include "views/material/theme.h"
#include "views/material/tool_tips.h"
#include "views/pagina_inicial.h"
#include "views/preferencias_en_uso.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QTranslator>
#include <QVBoxLayout>

namespace arcavo {

namespace {

void prepararAplicacion()
{
    static bool hecho = false;
    if (hecho || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    hecho = true;
    // Only English (United States): the toolkit's own texts stay English.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    material::applyTheme(*qApp);
    material::installAccessibility();
    material::keepToolTipsInsideWindows();
    // Qt's own texts (file dialogs, a text field's context menu, standard
    // buttons) in Spanish: Qt's translation, compiled in.
    auto* traduccion = new QTranslator(qApp);
    if (traduccion->load(QStringLiteral(":/traducciones/qtbase_es.qm")))
        QCoreApplication::installTranslator(traduccion);
    else
        delete traduccion;
}

} // namespace

Inicial::Inicial(QWidget* padre) : QWidget(padre)
{
    prepararAplicacion();
    setWindowTitle(QStringLiteral("Arcavo"));
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setAutoFillBackground(true);
    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(0, 0, 0, 0);
    // This machine's preferences, before any view follows them. A file that
    // cannot be used gives the defaults and says so, over whichever view
    // shows first; it never stops the start.
    const std::optional<QString> avisoDePreferencias = PreferenciasEnUso::instancia().cargar();
    _pagina = new PaginaInicial(estadoGeneral(), this);
    disposicion->addWidget(_pagina);
    if (avisoDePreferencias) {
        auto* avisos = new material::SnackbarHost(this);
        material::Snackbar* aviso = avisos->showSnackbar(*avisoDePreferencias, estilos::rojoAcento,
                                                         std::chrono::seconds(10));
        connect(aviso, &QObject::destroyed, avisos, &QObject::deleteLater);
    }
}

Inicial::~Inicial()
{
    // The views refer to the state: they go first.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

void Inicial::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_Q && evento->modifiers() == Qt::ControlModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(evento);
}

EstadoGeneral& Inicial::estadoGeneral()
{
    if (!_estado) {
        _estado = std::make_unique<EstadoGeneral>();
        _estado->indexarEnSegundoPlano();
    }
    return *_estado;
}

} // namespace arcavo

/*
 * Puts a text on the system clipboard and keeps the address of the QMimeData it set as the mark of
 * ownership. The clipboard owns that object, so the kept pointer is only compared, never followed.
 * While the mark matches, the timer or the application's end clears the clipboard; once other
 * content arrives, the mark is dropped and the wait stopped, so that content stays.
 */
#include "views/portapapeles_secreto.h"

#include "views/preferencias_en_uso.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTimer>

namespace arcavo {

namespace {

std::optional<std::chrono::milliseconds> esperaDePrueba;

std::chrono::milliseconds espera()
{
    return esperaDePrueba.value_or(
        std::chrono::seconds(PreferenciasEnUso::instancia().actuales().segundosDelPortapapeles));
}

const QString pistaKde = QStringLiteral("x-kde-passwordManagerHint");

// Windows clipboard formats set through Qt's raw-format MIME names; their
// value is a DWORD.
QString formatoDeWindows(const char* nombre)
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(QLatin1String(nombre));
}

} // namespace

PortapapelesSecreto& PortapapelesSecreto::instancia()
{
    // The parent qApp deletes the instance, so the application object must exist before the first
    // call.
    static PortapapelesSecreto* unica = new PortapapelesSecreto;
    return *unica;
}

PortapapelesSecreto::PortapapelesSecreto() : QObject(qApp), _espera(new QTimer(this))
{
    _espera->setSingleShot(true);
    connect(_espera, &QTimer::timeout, this, &PortapapelesSecreto::limpiar);
    // At exit, while the application still owns the clipboard.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &PortapapelesSecreto::limpiar);
    // Anything copied after ours, by us or by another program, is never ours.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        if (QApplication::clipboard()->mimeData() != _nuestros)
            olvidar();
    });
}

QMimeData* PortapapelesSecreto::datosSecretos(const QString& texto)
{
    auto* datos = new QMimeData;
    datos->setText(texto);
    datos->setData(pistaKde, QByteArrayLiteral("secret"));
    // Four zero bytes are a DWORD of 0, which answers "no" to the clipboard history.
    const QByteArray cero(4, '\0');
    datos->setData(formatoDeWindows("ExcludeClipboardContentFromMonitorProcessing"), cero);
    datos->setData(formatoDeWindows("CanIncludeInClipboardHistory"), cero);
    return datos;
}

void PortapapelesSecreto::copiar(const QString& texto)
{
    QMimeData* datos = datosSecretos(texto);
    QApplication::clipboard()->setMimeData(datos);
    // Mark and wait are set after setMimeData, because its dataChanged may arrive during the call
    // and make olvidar reset both.
    _nuestros = QApplication::clipboard()->mimeData() == datos ? datos : nullptr;
    // Restarts a wait already running, so a second copy gets its full time.
    _espera->start(espera());
}

bool PortapapelesSecreto::contieneNuestraCopia() const
{
    const QMimeData* actuales = QApplication::clipboard()->mimeData();
    // The hint is checked besides the address, since a later QMimeData could be allocated where
    // ours had been.
    return _nuestros && actuales == _nuestros && actuales->hasFormat(pistaKde);
}

void PortapapelesSecreto::limpiar()
{
    if (contieneNuestraCopia())
        QApplication::clipboard()->clear();
    olvidar();
}

void PortapapelesSecreto::olvidar()
{
    _nuestros = nullptr;
    _espera->stop();
}

void PortapapelesSecreto::ponerEsperaDePrueba(std::optional<std::chrono::milliseconds> nueva)
{
    esperaDePrueba = nueva;
}

} // namespace arcavo

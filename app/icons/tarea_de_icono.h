// The icon task: what one entry's worker does, from the parsed address to the
// cached file and its decoded image.
#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QThreadPool;

namespace arcavo {

struct ResultadoDeTarea {
    // The cached icon file, when there is one to show.
    std::optional<QString> archivo;
    // Its image at the drawn size; null when the file is refused or does not decode.
    QImage imagen;
};

// The cached icon of the origin, fetched and saved first when it is missing,
// has no stamp or is stale. A failed refresh keeps a copy that was there.
// Nothing when no icon is to be had. Never throws; failures go to the
// development log.
std::optional<QString> _obtenerIconoDesdeURL(const QString& directorio, const QString& origen);

// The whole task on its copied inputs: nothing for no URI or a URI without a
// host, else the icon of the URI's origin, decoded to anchoLogico wide at the
// device pixel ratio proporcion.
ResultadoDeTarea ejecutarTareaDeIcono(const QString& directorio, const std::optional<QUrl>& uri, int anchoLogico,
                                      qreal proporcion);

// Runs the task on one of the few icon workers; queued tasks wait for a free one.
void iniciarEnTrabajador(std::function<void()> tarea);

// The pool of icon workers, for waiting until all tasks are done.
QThreadPool& trabajadoresDeIconos();

// Longest the program waits at exit for the icon workers; those still running
// then (a name lookup that does not return, say) are abandoned.
inline constexpr int esperaMaximaDeTrabajadoresMs = 1'000;

// Stops the icon workers for the program's exit: transfers are interrupted,
// queued tasks dropped, and running ones waited for at most the time above.
// True when all had ended.
bool detenerTrabajadoresDeIconos();

} // namespace arcavo

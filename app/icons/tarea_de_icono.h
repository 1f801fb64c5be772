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
    // Its image; null when the file does not decode.
    QImage imagen;
};

// The cached icon of the origin, fetched and saved first when it is missing,
// has no stamp or is stale. A failed refresh keeps a copy that was there.
// Nothing when no icon is to be had. Never throws; failures go to the
// development log.
std::optional<QString> _obtenerIconoDesdeURL(const QString& directorio, const QString& origen);

// The whole task on its copied inputs: nothing for no URI or a URI without a
// host, else the icon of the URI's origin, decoded.
ResultadoDeTarea ejecutarTareaDeIcono(const QString& directorio, const std::optional<QUrl>& uri);

// Runs the task on one of the few icon workers; queued tasks wait for a free one.
void iniciarEnTrabajador(std::function<void()> tarea);

// The pool of icon workers, for waiting until all tasks are done.
QThreadPool& trabajadoresDeIconos();

} // namespace arcavo

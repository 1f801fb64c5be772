// The preferences the running program follows: read from this machine's
// file when the window is made, changed by the preferences sheet. What a
// preference governs (the idle lock, the secret clipboard, the site icons)
// reads it here when it needs it and hears cambiadas() to follow a change.
#pragma once

#include "storage/preferencias.h"

#include <QObject>

#include <optional>

namespace arcavo {

class PreferenciasEnUso : public QObject {
    Q_OBJECT

public:
    // The one instance, made on first use and kept until the application ends.
    static PreferenciasEnUso& instancia();

    const Preferencias& actuales() const { return _actuales; }

    // Reads the file and follows it; gives the notice for the user when the
    // file could not be used as saved (the defaults are used then).
    std::optional<QString> cargar();
    // Saves the preferences and follows them. When the file cannot be
    // written nothing changes, and the message for the user comes back.
    std::optional<QString> guardar(const Preferencias& nuevas);

signals:
    void cambiadas();

private:
    PreferenciasEnUso();
    void aplicar(const Preferencias& nuevas);

    Preferencias _actuales;
};

} // namespace arcavo

// The clipboard for secrets: copied texts carry the hints that keep them out
// of clipboard history and clipboard managers, and are cleared after the
// seconds the preferences give (thirty unless changed), at lock and at exit,
// but only while the clipboard still holds them.
#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QMimeData;
class QTimer;

namespace arcavo {

class PortapapelesSecreto : public QObject {
    Q_OBJECT

public:
    // The one instance, made on first use and kept until the application ends.
    static PortapapelesSecreto& instancia();

    // Puts the text on the clipboard with the hints, and starts the wait.
    void copiar(const QString& texto);
    // Empties the clipboard if it still holds what copiar put there.
    void limpiar();
    // True while the clipboard holds our last copy.
    bool contieneNuestraCopia() const;

    // Test seam: a shorter wait before clearing; nothing gives the
    // preferences' wait back.
    static void ponerEsperaDePrueba(std::optional<std::chrono::milliseconds> espera);

    // The data that copiar hands to the clipboard, hints included.
    static QMimeData* datosSecretos(const QString& texto);

private:
    PortapapelesSecreto();
    void olvidar();

    const QMimeData* _nuestros = nullptr;
    QTimer* _espera;
};

} // namespace arcavo

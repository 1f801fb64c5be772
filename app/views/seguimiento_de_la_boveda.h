// SeguimientoDeLaBoveda: while the home view shows an open vault, it notices
// that the vault file changed under it (another program, a sync service) or
// that a conflict copy appeared beside it, and has the state merge them. A
// folder watcher misses renames on some file systems and network folders, so
// the file is also looked at when a window of the program gets the focus and
// every 30 seconds.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

class QFileSystemWatcher;
class QTimer;

namespace arcavo {

class EstadoGeneral;

class SeguimientoDeLaBoveda : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds intervaloDeRevision{30};

    SeguimientoDeLaBoveda(EstadoGeneral& estado, QObject* padre = nullptr);

    // Looks now: conflict copies are merged first, then a changed file is
    // read and merged. A look asked for while one is at work runs after it.
    void revisar();

    // "Se combinaron los cambios de otra copia de la bóveda.", with the
    // number of copies when more than one came in.
    static QString textoDeCombinadas(int combinadas);

signals:
    // What the user is told: copies merged, a copy left alone and why, a
    // file that could not be read again.
    void aviso(const QString& texto, bool esError);

private:
    void terminar();
    void observarArchivo();

    EstadoGeneral& _estado;
    QFileSystemWatcher* _observador;
    // Gathers the burst of events one save or one sync makes into one look.
    QTimer* _espera;
    QTimer* _periodica;
    QStringList _copiasDejadas;
    bool _enCurso = false;
    bool _pendiente = false;
};

} // namespace arcavo

// The search index of the open vault, built on a worker after each unlock
// and each change, so that no keystroke pays for normalising the vault.
#pragma once

#include "state/busqueda.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>
#include <vector>

class QThread;

namespace arcavo {

class Elemento;

class IndiceEnSegundoPlano : public QObject {
public:
    explicit IndiceEnSegundoPlano(QObject* padre = nullptr);
    // Stops a build under way and waits for it.
    ~IndiceEnSegundoPlano() override;

    // Takes the elements' searched texts now and builds the index from them
    // on a worker, reusing what the last index normalised for the elements
    // that did not change. A build still under way is stopped first.
    void seguir(const std::vector<Elemento>& elementos);
    // Stops a build under way, waits until the worker has let go of the
    // texts, and overwrites and drops the index, so that a lock may then
    // overwrite the records.
    void descartar();

    // How many elements the last seguir took; -1 when none is followed.
    int seguidos() const { return _seguidos; }
    // Whether the index of the last elements followed is ready.
    bool preparado() const { return !_enCurso && _listo; }

    // The positions of the elements that match the query, ascending; every
    // position for a query without words; none before any seguir. A query
    // that comes while the worker builds waits for it: it is never answered
    // from the index of an older list.
    const std::vector<int>& filtrar(const QString& consulta);

private:
    struct Construccion {
        std::shared_ptr<IndiceDeBusqueda> indice = std::make_shared<IndiceDeBusqueda>();
        std::atomic<bool> cancelar{false};
        std::atomic<bool> completa{false};
        QPointer<QThread> hilo;
    };
    // Waits for the build under way; its index becomes the one in use,
    // unless it was stopped.
    void esperar();
    void recoger(const std::shared_ptr<Construccion>& construccion);
    void detener();

    std::shared_ptr<IndiceDeBusqueda> _listo;
    std::shared_ptr<Construccion> _enCurso;
    std::vector<int> _ninguno;
    int _seguidos = -1;
};

} // namespace arcavo

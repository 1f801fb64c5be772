// Slow work (a key derivation) off the thread that paints: the work runs on
// a thread of its own and its outcome comes back to the object's thread.
#pragma once

#include <QObject>
#include <QThread>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace arcavo {

// What a piece of work gave: its value, or what it threw.
template <typename T>
struct Intento {
    std::optional<T> valor;
    std::exception_ptr error;

    // Rethrows what the work threw; else the value.
    T& obtener()
    {
        if (error)
            std::rethrow_exception(error);
        return *valor;
    }
};

template <typename T, typename Trabajo>
Intento<T> intentar(Trabajo& trabajo)
{
    Intento<T> intento;
    try {
        intento.valor.emplace(trabajo());
    } catch (...) {
        intento.error = std::current_exception();
    }
    return intento;
}

// Runs trabajo on a new thread, then alTerminar with its Intento on the
// thread of contexto, unless contexto is gone by then.
template <typename T, typename Trabajo, typename AlTerminar>
void enSegundoPlano(QObject* contexto, Trabajo trabajo, AlTerminar alTerminar)
{
    auto intento = std::make_shared<Intento<T>>();
    QThread* hilo = QThread::create(
        [intento, trabajo = std::move(trabajo)]() mutable { *intento = intentar<T>(trabajo); });
    QObject::connect(hilo, &QThread::finished, contexto,
                     [intento, alTerminar = std::move(alTerminar)]() mutable { alTerminar(*intento); });
    QObject::connect(hilo, &QThread::finished, hilo, &QObject::deleteLater);
    hilo->start();
}

} // namespace arcavo

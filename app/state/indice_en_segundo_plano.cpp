#include "state/indice_en_segundo_plano.h"

#include "storage/elemento.h"

#include <QThread>

namespace arcavo {

IndiceEnSegundoPlano::IndiceEnSegundoPlano(QObject* padre) : QObject(padre)
{
}

IndiceEnSegundoPlano::~IndiceEnSegundoPlano()
{
    descartar();
}

void IndiceEnSegundoPlano::seguir(const std::vector<Elemento>& elementos)
{
    detener();
    auto construccion = std::make_shared<Construccion>();
    // The texts are shared with the records, not copied: the worker reads
    // its own references while the records change or go, and the old index
    // is left alone until the new one replaces it.
    auto trabajo = [construccion, textos = TextosBuscables::de(elementos), anterior = _listo]() mutable {
        construccion->completa = construccion->indice->construir(std::move(textos), anterior.get(),
                                                                 &construccion->cancelar);
    };
    QThread* hilo = QThread::create(std::move(trabajo));
    construccion->hilo = hilo;
    _enCurso = construccion;
    _seguidos = int(elementos.size());
    connect(hilo, &QThread::finished, this, [this, construccion] {
        if (_enCurso == construccion)
            recoger(construccion);
    });
    connect(hilo, &QThread::finished, hilo, &QObject::deleteLater);
    hilo->start();
}

void IndiceEnSegundoPlano::esperar()
{
    if (!_enCurso)
        return;
    const std::shared_ptr<Construccion> construccion = _enCurso;
    if (construccion->hilo)
        construccion->hilo->wait();
    recoger(construccion);
}

void IndiceEnSegundoPlano::recoger(const std::shared_ptr<Construccion>& construccion)
{
    _enCurso.reset();
    if (!construccion->completa) {
        construccion->indice->invalidar();
        return;
    }
    // The old index held the texts of records that may be gone since: as
    // their last holder it overwrites them.
    if (_listo)
        _listo->invalidar();
    _listo = construccion->indice;
}

void IndiceEnSegundoPlano::detener()
{
    if (!_enCurso)
        return;
    _enCurso->cancelar = true;
    esperar();
}

void IndiceEnSegundoPlano::descartar()
{
    detener();
    if (_listo)
        _listo->invalidar();
    _listo.reset();
    _seguidos = -1;
}

const std::vector<int>& IndiceEnSegundoPlano::filtrar(const QString& consulta)
{
    esperar();
    if (!_listo)
        return _ninguno;
    return _listo->filtrar(consulta);
}

} // namespace arcavo

// A small compact JSON writer: the records write their keys in their own
// fixed order straight into the output bytes, with no tree in between.
#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QStringView>

namespace arcavo {

class EscritorJson {
public:
    void abrirObjeto();
    void cerrarObjeto();
    void abrirLista();
    void cerrarLista();

    // Starts a member; the key is one of the program's own ASCII names.
    void clave(QLatin1StringView nombre);
    void texto(QStringView valor);
    void nulo();

    // A member holding a string, written in one step.
    void miembro(QLatin1StringView nombre, QStringView valor)
    {
        clave(nombre);
        texto(valor);
    }

    void reservar(qsizetype bytes) { _salida.reserve(bytes); }
    const QByteArray& resultado() const { return _salida; }
    QByteArray tomarResultado() { return std::move(_salida); }

private:
    void separar();

    QByteArray _salida;
    // True right after '{', '[' or a key, where no comma may follow.
    bool _sinComa = true;
};

} // namespace arcavo

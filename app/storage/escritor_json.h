// A small compact JSON writer: the records write their keys in their own
// fixed order straight into the output bytes, with no tree in between.
#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QStringView>

#include <functional>

namespace arcavo {

class EscritorJson {
public:
    EscritorJson() = default;
    // What is still in the buffer is plaintext: it is overwritten.
    ~EscritorJson();
    EscritorJson(const EscritorJson&) = delete;
    EscritorJson& operator=(const EscritorJson&) = delete;

    // The text leaves in pieces of about pieza bytes instead of growing in
    // one buffer: each piece is handed to destino, which may change its
    // bytes where they are (encrypt them), and the buffer is used again.
    using Destino = std::function<void(char* datos, qsizetype longitud)>;
    void entregarA(Destino destino, qsizetype pieza);
    // Hands what is left to the destination.
    void vaciar();

    void abrirObjeto() { abrir('{'); }
    void cerrarObjeto() { cerrar('}'); }
    void abrirLista() { abrir('['); }
    void cerrarLista() { cerrar(']'); }

    // Starts a member; the key is one of the program's own ASCII names.
    void clave(QLatin1StringView nombre);
    void texto(QStringView valor);
    void entero(qint64 valor);
    void nulo();
    // Members already written as JSON text ("a":1,"b":[2]), after the
    // members written so far; nothing when the text is empty.
    void miembrosCrudos(const QByteArray& texto);

    // A member holding a string, written in one step.
    void miembro(QLatin1StringView nombre, QStringView valor)
    {
        clave(nombre);
        texto(valor);
    }

    void miembroEntero(QLatin1StringView nombre, qint64 valor)
    {
        clave(nombre);
        entero(valor);
    }

    void reservar(qsizetype bytes);
    QByteArray tomarResultado();

private:
    void abrir(char signo);
    void cerrar(char signo);
    // Makes room for n more bytes and returns where they go.
    char* hueco(qsizetype n);
    void crecer(qsizetype tamano);
    void separar();

    QByteArray _salida; // its size is the capacity in use; _longitud the bytes written
    qsizetype _longitud = 0;
    Destino _destino;
    // True right after '{', '[' or a key, where no comma may follow.
    bool _sinComa = true;
};

} // namespace arcavo

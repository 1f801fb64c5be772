// Matching of the vault against a typed query, shared by the home view's
// search field and arcavo-cli buscar: case- and accent-insensitive, every
// word of the query must occur in the title, user name, address, e-mail or
// notes (only the title for a group). The password is never searched.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

namespace arcavo {

class Elemento;

// The text with accents removed and case folded: "Ñandú" gives "nandu".
QString normalizarParaBusqueda(const QString& texto);

// The normalised words of a query; none for a query of blanks.
QStringList palabrasDeConsulta(const QString& consulta);

// True when every word occurs in one of the element's searched fields.
bool coincide(const Elemento& elemento, const QStringList& palabras);

// The searched fields of every element as the records hold them: title,
// user name, address, e-mail and notes (a group has its title and four
// empty texts). The texts are shared with the records, so taking them copies no
// characters, and a worker can read them while the records change or go.
struct TextosBuscables {
    static constexpr int camposPorElemento = 5;
    std::vector<QString> campos;
    // Whether each element is in the trash: it has empty fields, so no word
    // finds it, and the query without words leaves it out too.
    std::vector<bool> enPapelera;

    static TextosBuscables de(const std::vector<Elemento>& elementos);
    int elementos() const { return int(campos.size()) / camposPorElemento; }
};

// The searched fields of every element normalised once, so that each
// keystroke only compares texts. A query that extends the previous one
// searches only among the previous matches. Building reads only its
// arguments, so it may run on a worker.
class IndiceDeBusqueda {
public:
    IndiceDeBusqueda() = default;
    // The normalised texts are vault plaintext: overwritten when freed.
    ~IndiceDeBusqueda() { invalidar(); }
    IndiceDeBusqueda(const IndiceDeBusqueda&) = delete;
    IndiceDeBusqueda& operator=(const IndiceDeBusqueda&) = delete;

    // Normalises the searched fields of the elements, in order.
    void construir(const std::vector<Elemento>& elementos);
    // The same from texts taken before. The elements whose fields are
    // those anterior was built from keep their normalised text and only the
    // others are normalised: a change costs the entries it changed. Gives
    // false, with nothing built, when cancelar was set meanwhile.
    bool construir(TextosBuscables textos, const IndiceDeBusqueda* anterior = nullptr,
                   const std::atomic<bool>* cancelar = nullptr);
    bool construido() const { return _construido; }
    // Overwrites the normalised texts (vault plaintext) and drops the index;
    // the taken texts are overwritten by the last of their holders.
    void invalidar();

    int elementos() const { return _construido ? int(_inicios.size()) - 1 : 0; }
    // How many elements the last construction had to normalise.
    int normalizados() const { return _normalizados; }

    // Positions of the matching elements, ascending; every position for a
    // query without words.
    const std::vector<int>& filtrar(const QString& consulta);

private:
    QByteArrayView texto(int i) const;
    // Whether the fields of element i are those of element j of anterior.
    bool mismosCampos(int i, const IndiceDeBusqueda& anterior, int j) const;
    // The elements whose text holds the word and every other word, ascending.
    std::vector<int> conPalabras(const QList<QByteArray>& palabras, qsizetype guia) const;

    TextosBuscables _textos;
    QByteArray _todo; // UTF-8
    std::vector<qsizetype> _inicios;
    bool _construido = false;
    int _normalizados = 0;
    QString _consultaAnterior;
    std::vector<int> _resultado;
    bool _hayResultado = false;
    // The matches of the last queries since the field was empty, newest
    // last: a key that erases goes back to a query typed a moment ago.
    std::vector<std::pair<QString, std::vector<int>>> _recientes;
};

} // namespace arcavo

// Matching of the vault against a typed query, shared by the home view's
// search field and arcavo-cli buscar: case- and accent-insensitive, every
// word of the query must occur in the title, user name, address or e-mail
// (only the title for a group).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

namespace arcavo {

class Elemento;

// The text with accents removed and case folded: "Ñandú" gives "nandu".
QString normalizarParaBusqueda(const QString& texto);

// The normalised words of a query; none for a query of blanks.
QStringList palabrasDeConsulta(const QString& consulta);

// True when every word occurs in one of the element's searched fields.
bool coincide(const Elemento& elemento, const QStringList& palabras);

// The searched fields of every element normalised once, so that each
// keystroke only compares texts. A query that extends the previous one
// searches only among the previous matches.
class IndiceDeBusqueda {
public:
    // Normalises the searched fields of the elements, in order.
    void construir(const std::vector<Elemento>& elementos);
    bool construido() const { return _construido; }
    void invalidar();

    // Positions of the matching elements, ascending; every position for a
    // query without words.
    const std::vector<int>& filtrar(const QString& consulta);

private:
    QByteArrayView texto(int i) const;
    // The elements whose text holds the word, ascending.
    std::vector<int> conPalabra(const QByteArray& palabra) const;

    QByteArray _todo; // UTF-8

    std::vector<qsizetype> _inicios;
    bool _construido = false;
    QString _consultaAnterior;
    std::vector<int> _resultado;
    bool _hayResultado = false;
};

} // namespace arcavo

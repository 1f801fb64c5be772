#include "storage/combinacion.h"

#include <QCryptographicHash>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace arcavo {

namespace {

// What makes two elements with one identifier the same element.
struct Identidad {
    qint64 creado = 0;
    int tipo = 0;
    auto operator<=>(const Identidad&) const = default;
};

Identidad identidadDe(const Elemento& elemento)
{
    return {elemento.creado(), elemento.tipo() == ElementoInicialTipo::entrada ? 0 : 1};
}

struct Clave {
    QString identificador;
    Identidad identidad;
    // The n-th element of one copy with this identifier and identity: a
    // damaged list may repeat one, and a merge with itself keeps both.
    int ocurrencia = 0;
    bool operator==(const Clave&) const = default;
};

struct HashDeClave {
    size_t operator()(const Clave& clave) const
    {
        return qHash(clave.identificador) ^ (size_t(clave.identidad.creado) * 0x9E3779B97F4A7C15ull)
            ^ (size_t(clave.identidad.tipo) << 1) ^ (size_t(clave.ocurrencia) << 2);
    }
};

// Between two elements that the copies do not order, the older comes first.
bool anteriorA(const Clave& a, const Clave& b)
{
    return std::tie(a.identidad, a.identificador, a.ocurrencia) < std::tie(b.identidad, b.identificador, b.ocurrencia);
}

// An order of the texts alone, to decide between two versions saved at the
// same moment without looking at which copy holds which.
auto textosDe(const VersionDeEntrada& v)
{
    return std::tie(v.grupo, v.titulo, v.nombreDeUsuario, v.clave, v.correoElectronico, v.url, v.notas,
                    v.otrosMiembros);
}

bool textosAnteriores(const Elemento& a, const Elemento& b)
{
    if (a.otrosMiembros != b.otrosMiembros)
        return a.otrosMiembros < b.otrosMiembros;
    if (a.entrada && b.entrada)
        return textosDe(a.entrada->version()) < textosDe(b.entrada->version());
    if (a.grupoDeEntradas && b.grupoDeEntradas)
        return std::tie(a.grupoDeEntradas->titulo, a.grupoDeEntradas->otrosMiembros)
            < std::tie(b.grupoDeEntradas->titulo, b.grupoDeEntradas->otrosMiembros);
    return false;
}

// Newest first; equal times by their texts.
bool masReciente(const VersionDeEntrada& a, const VersionDeEntrada& b)
{
    if (a.modificado != b.modificado)
        return a.modificado > b.modificado;
    return textosDe(a) < textosDe(b);
}

// A fresh identifier for an element that met another with its identifier:
// drawn from both so that every merge of these copies draws the same one.
QString identificadorDerivado(const QString& identificador, const Identidad& identidad, int intento)
{
    static const char alfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QByteArray semilla = identificador.toUtf8() + ':' + QByteArray::number(identidad.creado) + ':'
        + QByteArray::number(identidad.tipo) + ':' + QByteArray::number(intento);
    const QByteArray resumen = QCryptographicHash::hash(semilla, QCryptographicHash::Sha256);
    QString nuevo(6, Qt::Uninitialized);
    for (int i = 0; i < 6; ++i)
        nuevo[i] = QChar(alfabeto[quint8(resumen[i]) % 62]);
    return nuevo;
}

// The identifiers that elements of both copies hold, and the new ones for
// elements that share an identifier with an older one.
class Identificadores {
public:
    Identificadores(const std::vector<Elemento>& a, const std::vector<Elemento>& b)
    {
        _primera.reserve(a.size() + b.size());
        for (const auto* lista : {&a, &b})
            for (const Elemento& elemento : *lista) {
                const Identidad identidad = identidadDe(elemento);
                auto [posicion, nueva] = _primera.emplace(elemento.identificador(), identidad);
                if (!nueva && posicion->second != identidad) {
                    auto& identidades = _choques[posicion->first];
                    identidades.insert(posicion->second);
                    identidades.insert(identidad);
                }
            }
        // In the order of the identifiers, so that the draws do not depend on
        // which copy is which.
        std::unordered_set<QString> asignados;
        for (const auto& [identificador, identidades] : _choques) {
            for (auto identidad = std::next(identidades.begin()); identidad != identidades.end(); ++identidad) {
                QString nuevo;
                for (int intento = 0;; ++intento) {
                    nuevo = identificadorDerivado(identificador, *identidad, intento);
                    auto previa = _primera.find(nuevo);
                    // Taken already unless by this same element, renamed so
                    // in an earlier merge.
                    if (!_choques.contains(nuevo) && !asignados.contains(nuevo)
                        && (previa == _primera.end() || previa->second == *identidad))
                        break;
                }
                asignados.insert(nuevo);
                _nuevos.emplace(std::pair(identificador, *identidad), nuevo);
            }
        }
    }

    QString de(const Elemento& elemento) const
    {
        QString identificador = elemento.identificador();
        if (_choques.empty() || !_choques.contains(identificador))
            return identificador;
        auto nuevo = _nuevos.find(std::pair(identificador, identidadDe(elemento)));
        return nuevo == _nuevos.end() ? identificador : nuevo->second;
    }

private:
    std::unordered_map<QString, Identidad> _primera;
    std::map<QString, std::set<Identidad>> _choques;
    std::map<std::pair<QString, Identidad>, QString> _nuevos;
};

struct Copia {
    const std::vector<Elemento>& elementos;
    std::vector<Clave> claves;
    std::unordered_map<Clave, size_t, HashDeClave> indice;

    Copia(const std::vector<Elemento>& lista, const Identificadores& identificadores) : elementos(lista)
    {
        claves.reserve(lista.size());
        indice.reserve(lista.size());
        for (size_t i = 0; i < lista.size(); ++i) {
            Clave clave{identificadores.de(lista[i]), identidadDe(lista[i]), 0};
            while (!indice.emplace(clave, i).second)
                ++clave.ocurrencia;
            claves.push_back(std::move(clave));
        }
    }

    // The position of the element with that key, or -1.
    std::ptrdiff_t posicion(const Clave& clave) const
    {
        auto encontrada = indice.find(clave);
        return encontrada == indice.end() ? -1 : std::ptrdiff_t(encontrada->second);
    }
};

// One element of the merge: its positions in each copy, -1 where it is missing.
struct Par {
    std::ptrdiff_t a;
    std::ptrdiff_t b;
};

// Every element of both copies once: the order of each is kept, and where
// the next element of each is missing from the other (or both lists put
// them in different orders) the older goes first.
std::vector<Par> ordenUnido(const Copia& a, const Copia& b)
{
    std::vector<Par> orden;
    orden.reserve(std::max(a.claves.size(), b.claves.size()));
    std::vector<bool> puestaA(a.claves.size()), puestaB(b.claves.size());
    const auto ponerDeA = [&](size_t i) {
        const std::ptrdiff_t j = b.posicion(a.claves[i]);
        orden.push_back({std::ptrdiff_t(i), j});
        puestaA[i] = true;
        if (j >= 0)
            puestaB[size_t(j)] = true;
    };
    const auto ponerDeB = [&](size_t j) {
        const std::ptrdiff_t i = a.posicion(b.claves[j]);
        orden.push_back({i, std::ptrdiff_t(j)});
        puestaB[j] = true;
        if (i >= 0)
            puestaA[size_t(i)] = true;
    };
    size_t i = 0, j = 0;
    while (true) {
        while (i < a.claves.size() && puestaA[i])
            ++i;
        while (j < b.claves.size() && puestaB[j])
            ++j;
        if (i == a.claves.size() && j == b.claves.size())
            break;
        if (i == a.claves.size()) {
            ponerDeB(j);
            continue;
        }
        if (j == b.claves.size()) {
            ponerDeA(i);
            continue;
        }
        const Clave& ka = a.claves[i];
        const Clave& kb = b.claves[j];
        if (ka == kb) {
            orden.push_back({std::ptrdiff_t(i), std::ptrdiff_t(j)});
            puestaA[i] = puestaB[j] = true;
            continue;
        }
        const bool aEnB = b.indice.contains(ka);
        const bool bEnA = a.indice.contains(kb);
        if (!aEnB && bEnA)
            ponerDeA(i);
        else if (aEnB && !bEnA)
            ponerDeB(j);
        else if (anteriorA(ka, kb))
            ponerDeA(i);
        else
            ponerDeB(j);
    }
    return orden;
}

// The history of the winning version after meeting the other one.
std::vector<VersionDeEntrada> historialUnido(const Entrada& ganadora, const Entrada& otra)
{
    if (otra.mismoContenido(ganadora) && otra.historial == ganadora.historial)
        return ganadora.historial;
    std::vector<VersionDeEntrada> historial = ganadora.historial;
    historial.insert(historial.end(), otra.historial.begin(), otra.historial.end());
    if (!otra.mismoContenido(ganadora))
        historial.push_back(otra.version());
    std::sort(historial.begin(), historial.end(), masReciente);
    historial.erase(std::unique(historial.begin(), historial.end()), historial.end());
    const VersionDeEntrada actual = ganadora.version();
    std::erase(historial, actual);
    // Not cut here: the version the merge just moved in may be older than
    // ten of the other copy's, and a cut would lose that edit. The entry's
    // next change here cuts its history to maximoDeVersiones.
    return historial;
}

// The same element with the same texts, times and history.
bool mismoElemento(const Elemento& a, const Elemento& b)
{
    return a.identificador() == b.identificador() && a.creado() == b.creado() && a.modificado() == b.modificado()
        && a.papelera == b.papelera && a.mismoContenido(b)
        && (!a.entrada || a.entrada->historial == b.entrada->historial);
}

// The deletions of both copies once each, by element: the latest moment
// for each identifier and creation time.
using ClaveDeEliminado = std::pair<QString, qint64>;
std::map<ClaveDeEliminado, qint64> eliminadosUnidos(std::initializer_list<const std::vector<Eliminado>*> listas)
{
    std::map<ClaveDeEliminado, qint64> momentos;
    for (const auto* lista : listas)
        for (const Eliminado& eliminado : *lista) {
            auto [posicion, nuevo] = momentos.emplace(ClaveDeEliminado(eliminado.identificador, eliminado.creado),
                                                      eliminado.momento);
            if (!nuevo)
                posicion->second = std::max(posicion->second, eliminado.momento);
        }
    return momentos;
}

// The latest deletion that names the element, under any of the identifiers
// it has had in this merge; 0 when none does.
qint64 momentoDeEliminacion(const std::unordered_map<QString, std::vector<std::pair<qint64, qint64>>>& porIdentificador,
                            std::initializer_list<QString> identificadores, qint64 creado)
{
    qint64 momento = 0;
    for (const QString& identificador : identificadores) {
        const auto registros = porIdentificador.find(identificador);
        if (registros == porIdentificador.end())
            continue;
        for (const auto& [suCreado, suMomento] : registros->second)
            if (suCreado == 0 || suCreado == creado)
                momento = std::max(momento, suMomento);
    }
    return momento;
}

// Whether the element ends in the trash, and since when: the latest going
// in stands unless a version was saved after it (an edit, or a restore on
// the other machine), which takes it out. The texts are decided apart, so
// an edit made while the other copy had it in the trash is never lost: it
// is in the trash or back in the list.
qint64 papeleraUnida(const Elemento* a, const Elemento* b, const Elemento& gana)
{
    const qint64 entro = std::max(a ? a->papelera : 0, b ? b->papelera : 0);
    return entro != 0 && entro >= gana.modificado() ? entro : 0;
}

const Elemento* ganador(const Elemento* a, const Elemento* b)
{
    if (!a || !b)
        return a ? a : b;
    if (a->modificado() != b->modificado())
        return a->modificado() > b->modificado() ? a : b;
    if (a->mismoContenido(*b))
        return a;
    return textosAnteriores(*a, *b) ? b : a;
}

} // namespace

Combinacion combinar(const std::vector<Elemento>& nuestros, const std::vector<Eliminado>& nuestrosEliminados,
                     const std::vector<Elemento>& suyos, const std::vector<Eliminado>& suyosEliminados)
{
    const Identificadores identificadores(nuestros, suyos);
    const Copia a(nuestros, identificadores);
    const Copia b(suyos, identificadores);

    const std::map<ClaveDeEliminado, qint64> momentos = eliminadosUnidos({&nuestrosEliminados, &suyosEliminados});
    std::unordered_map<QString, std::vector<std::pair<qint64, qint64>>> eliminadosPorIdentificador;
    for (const auto& [clave, momento] : momentos)
        eliminadosPorIdentificador[clave.first].emplace_back(clave.second, momento);

    struct Decision {
        Clave clave;
        const Elemento* nuestro;
        const Elemento* suyo;
        const Elemento* ganador;
        const Elemento* otro;
        bool eliminado;
    };
    std::vector<Decision> decisiones;
    const std::vector<Par> orden = ordenUnido(a, b);
    decisiones.reserve(orden.size());
    std::unordered_set<QString> gruposConEntradas;
    for (const Par& par : orden) {
        const Clave& clave = par.a >= 0 ? a.claves[size_t(par.a)] : b.claves[size_t(par.b)];
        const Elemento* nuestro = par.a >= 0 ? &nuestros[size_t(par.a)] : nullptr;
        const Elemento* suyo = par.b >= 0 ? &suyos[size_t(par.b)] : nullptr;
        const Elemento* gana = ganador(nuestro, suyo);
        const Elemento* otro = gana == nuestro ? suyo : nuestro;
        // A deletion names the element by the identifier it had where it
        // was deleted and by its creation time, never by identifier alone.
        const qint64 momento = eliminadosPorIdentificador.empty()
            ? 0
            : momentoDeEliminacion(
                eliminadosPorIdentificador,
                {clave.identificador, gana->identificador(), otro ? otro->identificador() : gana->identificador()},
                clave.identidad.creado);
        const bool eliminado = momento != 0 && momento >= gana->modificado();
        if (!eliminado && gana->entrada && !gana->entrada->grupo.isEmpty())
            gruposConEntradas.insert(gana->entrada->grupo);
        decisiones.push_back({clave, nuestro, suyo, gana, otro, eliminado});
    }

    Combinacion combinacion;
    combinacion.elementos.reserve(decisiones.size());
    // Counts what an element of the result is to the copy's own: new, changed.
    // An entry the other copy moved to the trash is gone from the list, as
    // a deleted one is; one it took out again is changed.
    const auto contar = [](ResumenDeCombinacion& resumen, const Elemento* propio, const Elemento& elemento) {
        const bool esEntrada = elemento.tipo() == ElementoInicialTipo::entrada;
        if (!propio)
            ++(esEntrada ? resumen.nuevas : resumen.gruposNuevos);
        else if (propio->papelera == 0 && elemento.papelera != 0)
            ++resumen.eliminadas;
        else if (!propio->mismoContenido(elemento) || (propio->papelera != 0) != (elemento.papelera != 0))
            ++(esEntrada ? resumen.modificadas : resumen.gruposModificados);
    };
    // A deleted group that stays for an entry of it is no longer deleted:
    // its deletion is forgotten, so that it stays once that entry is gone too
    // and merging the result again changes nothing.
    std::set<ClaveDeEliminado> eliminacionesRetiradas;
    size_t enSuyos = 0;
    bool difiereDeSuyos = false;
    for (const Decision& decision : decisiones) {
        const bool esEntrada = decision.ganador->tipo() == ElementoInicialTipo::entrada;
        const bool grupoQueQueda = decision.eliminado && decision.ganador->grupoDeEntradas
            && gruposConEntradas.contains(decision.clave.identificador);
        const bool queda = !decision.eliminado || grupoQueQueda;
        if (grupoQueQueda)
            for (const QString& identificador : {decision.clave.identificador, decision.ganador->identificador()})
                for (const auto& [creado, momento] : eliminadosPorIdentificador[identificador])
                    if (creado == 0 || creado == decision.clave.identidad.creado)
                        eliminacionesRetiradas.emplace(identificador, creado);
        if (!queda) {
            if (decision.nuestro)
                ++(esEntrada ? combinacion.resumen.eliminadas : combinacion.resumen.gruposEliminados);
            if (decision.suyo) {
                ++(esEntrada ? combinacion.resumenDeSuyos.eliminadas : combinacion.resumenDeSuyos.gruposEliminados);
                difiereDeSuyos = true;
            }
            continue;
        }
        Elemento elemento = decision.ganador->copia();
        if (decision.clave.identificador != decision.ganador->identificador()) {
            if (elemento.entrada)
                elemento.entrada->identificador = decision.clave.identificador;
            if (elemento.grupoDeEntradas)
                elemento.grupoDeEntradas->identificador = decision.clave.identificador;
        }
        if (decision.otro && elemento.entrada && decision.otro->entrada)
            elemento.entrada->historial = historialUnido(*decision.ganador->entrada, *decision.otro->entrada);
        elemento.papelera = papeleraUnida(decision.nuestro, decision.suyo, *decision.ganador);
        contar(combinacion.resumen, decision.nuestro, elemento);
        contar(combinacion.resumenDeSuyos, decision.suyo, elemento);
        // The second copy lacks something of the result unless each element
        // is its own, in its place, with the same texts, times and history.
        if (!difiereDeSuyos)
            difiereDeSuyos = !decision.suyo || enSuyos >= suyos.size() || &suyos[enSuyos] != decision.suyo
                || !mismoElemento(elemento, *decision.suyo);
        ++enSuyos;
        combinacion.elementos.push_back(std::move(elemento));
    }
    combinacion.eliminados.reserve(momentos.size());
    for (const auto& [clave, momento] : momentos)
        if (!eliminacionesRetiradas.contains(clave))
            combinacion.eliminados.push_back({clave.first, momento, clave.second});
    combinacion.difiereDeSuyos = difiereDeSuyos || enSuyos != suyos.size()
        || eliminadosUnidos({&combinacion.eliminados}) != eliminadosUnidos({&suyosEliminados});
    return combinacion;
}

QString textoDeResumen(const ResumenDeCombinacion& resumen)
{
    const auto contar = [](int n, const char* uno, const char* varios) {
        return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? uno : varios);
    };
    QString texto = contar(resumen.nuevas, "entrada nueva", "entradas nuevas") + QStringLiteral(", ")
        + contar(resumen.modificadas, "modificada", "modificadas") + QStringLiteral(", ")
        + contar(resumen.eliminadas, "eliminada", "eliminadas");
    // Groups are named only when the merge changed some.
    QStringList grupos;
    if (resumen.gruposNuevos > 0)
        grupos << contar(resumen.gruposNuevos, "grupo nuevo", "grupos nuevos");
    if (resumen.gruposModificados > 0)
        grupos << contar(resumen.gruposModificados, "grupo modificado", "grupos modificados");
    if (resumen.gruposEliminados > 0)
        grupos << contar(resumen.gruposEliminados, "grupo eliminado", "grupos eliminados");
    if (!grupos.isEmpty())
        texto += QStringLiteral("; ") + grupos.join(QStringLiteral(", "));
    return texto;
}

} // namespace arcavo

// One element of a vault: an entry or a group of entries.
#pragma once

#include "storage/entrada.h"
#include "storage/grupo_de_entradas.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace arcavo {

enum class ElementoInicialTipo { entrada, grupoDeEntradas };

// "entrada" or "grupoDeEntradas", as in the vault's JSON.
QString textoDeTipo(ElementoInicialTipo tipo);
// "ElementoInicialTipo.entrada", as in diagnostics.
QString textoLargoDeTipo(ElementoInicialTipo tipo);

class Elemento {
public:
    // An element of that kind with neither entry nor group yet.
    explicit Elemento(ElementoInicialTipo tipo) : _tipo(tipo) {}
    Elemento(Elemento&&) noexcept = default;
    Elemento& operator=(Elemento&&) noexcept = default;
    // Overwrites the members of a later version, vault plaintext too.
    ~Elemento();
    // The element that holds a newly saved entry.
    static Elemento deEntrada(Entrada entrada);

    // Throws ErrorDeTipo for a member of the wrong type and "[745923523]" for
    // a kind that is neither "entrada" nor "grupoDeEntradas".
    static Elemento fromJson(const QString& rutaDeDirectorioDeIconos, const MapaJson& mapa);
    void toJson(EscritorJson& escritor) const;

    ElementoInicialTipo tipo() const { return _tipo; }

    // The title shown in the list.
    QString titulo() const;
    // The identifier of its entry or group; empty when it holds neither.
    QString identificador() const;

    // A separate element with the same texts, times and history.
    Elemento copia() const;
    // Creation and last change of its entry or group, 0 when unknown.
    qint64 creado() const;
    qint64 modificado() const;
    void fijarMarcas(qint64 creado, qint64 modificado);
    // Same kind, same texts and same unknown members, whatever the times
    // and history: a save that leaves this so changed nothing.
    bool mismoContenido(const Elemento& otro) const;

    std::unique_ptr<Entrada> entrada;
    std::unique_ptr<GrupoDeEntradas> grupoDeEntradas;
    // When the element went to the trash (milliseconds since 1970, UTC); 0
    // while it is not there. Only a reinforced vault keeps a trash.
    qint64 papelera = 0;
    // Members of a later version (reinforced vaults), written back unchanged.
    QByteArray otrosMiembros;

private:
    void _conservarOtros(const MapaJson& mapa);
    ElementoInicialTipo _tipo;
};

} // namespace arcavo

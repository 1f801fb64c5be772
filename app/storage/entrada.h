// One secret entry of a vault.
#pragma once

#include "storage/vista_de_icono.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace arcavo {

class EscritorJson;
struct MapaJson;

// How many earlier versions an entry keeps, newest first.
constexpr std::size_t maximoDeVersiones = 10;

// An earlier version of an entry (reinforced vaults): its texts as they were
// and when that version was saved. Written with the entry's member names;
// identifier and creation time are the entry's own and are not repeated.
struct VersionDeEntrada {
    // Earlier passwords: the texts no other object shares are overwritten
    // before they are freed. A copy shares them, so it stays an aggregate
    // without a move.
    ~VersionDeEntrada();

    QString grupo;
    QString titulo;
    QString nombreDeUsuario;
    QString clave;
    QString correoElectronico;
    QString url;
    QString notas;
    qint64 modificado = 0;
    QByteArray otrosMiembros;

    static VersionDeEntrada fromJson(const MapaJson& mapa);
    void toJson(EscritorJson& escritor) const;
    bool operator==(const VersionDeEntrada&) const = default;
};

class Entrada {
public:
    // A new entry comes from BaseDeDatos::nuevaEntrada, which makes sure its
    // identifier is not taken; an entry read from a vault from fromJson.
    static Entrada fromJson(const QString& rutaDeDirectorioDeIconos, const MapaJson& mapa);

    Entrada(Entrada&&) noexcept = default;
    Entrada& operator=(Entrada&&) noexcept = default;
    // Overwrites the texts that no other object shares before they are freed.
    ~Entrada();

    // A separate object with the same texts and without the icon view: the
    // working copy that the entry form edits and saves.
    Entrada copia() const;

    // Writes the entry map: its eight texts under their names, in field order,
    // then creado, modificado and historial when they are set (only a
    // reinforced vault sets them, so the original format's text is as it was).
    void toJson(EscritorJson& escritor) const;

    // Whether the two hold the same texts and unknown members: what a user
    // would see as the same version, whatever its times and history.
    bool mismoContenido(const Entrada& otra) const;
    // This entry's texts as a version for the history, with its modificado.
    VersionDeEntrada version() const;

    const QString& rutaDeDirectorioDeIconos() const { return _rutaDeDirectorioDeIconos; }

    // Made once per entry object by the icon subsystem; never stored in the file.
    std::unique_ptr<VistaDeIcono> iconoEnCache;

    QString identificador;
    QString grupo;
    QString titulo;
    QString nombreDeUsuario;
    QString clave;
    QString correoElectronico;
    QString url;
    QString notas;
    // Milliseconds since 1970 (UTC) of the entry's creation and of its last
    // change; 0 when unknown (the original format keeps neither).
    qint64 creado = 0;
    qint64 modificado = 0;
    // Earlier versions, newest first, at most maximoDeVersiones.
    std::vector<VersionDeEntrada> historial;
    // Members of a later version, as read from a reinforced vault: written
    // back after the known ones, unchanged.
    QByteArray otrosMiembros;

private:
    friend class BaseDeDatos;
    Entrada(const QString& rutaDeDirectorioDeIconos, const QString& identificador);

    QString _rutaDeDirectorioDeIconos;
};

} // namespace arcavo

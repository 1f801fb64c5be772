// One secret entry of a vault.
#pragma once

#include "storage/vista_de_icono.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace arcavo {

class EscritorJson;
struct MapaJson;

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

    // Writes the entry map: its eight texts under their names, in field order.
    void toJson(EscritorJson& escritor) const;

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
    // Members of a later version, as read from a reinforced vault: written
    // back after the known ones, unchanged.
    QByteArray otrosMiembros;

private:
    friend class BaseDeDatos;
    Entrada(const QString& rutaDeDirectorioDeIconos, const QString& identificador);

    QString _rutaDeDirectorioDeIconos;
};

} // namespace arcavo

// The preferences of this machine: how long the open vault waits without
// input before it locks, how long a copied secret stays on the clipboard,
// and whether entries show their sites' icons. They belong to the machine,
// not to the vault, so they live beside the record of reinforced vaults in
// the user's configuration folder (<config>/arcavo/preferencias), outside
// the data folder that sync services share.
//
// The file holds one "name=value" line per preference. A missing file gives
// the defaults; an unreadable or damaged one gives them too, with a notice
// for the user, and a value out of its range gives that value's default.
#pragma once

#include <QString>

#include <optional>

namespace arcavo {

struct Preferencias {
    static constexpr int minimoMinutosDeBloqueo = 1;
    static constexpr int maximoMinutosDeBloqueo = 60;
    static constexpr int minimoSegundosDelPortapapeles = 10;
    static constexpr int maximoSegundosDelPortapapeles = 120;

    int minutosDeBloqueo = 5;
    int segundosDelPortapapeles = 30;
    bool iconosDeSitios = true;

    bool operator==(const Preferencias&) const = default;
};

// What reading the file gave: the preferences to use, and the notice the
// user is to see when they are not what was saved.
struct LecturaDePreferencias {
    Preferencias preferencias;
    std::optional<QString> aviso;
};

namespace preferencias {

// The file that holds them.
QString ruta();

// Never fails: whatever goes wrong gives defaults and a notice.
LecturaDePreferencias leer();

// Replaces the file atomically, creating its folders. A value out of its
// range, or a write the system refuses, raises Error with the text for the
// user; the file is then as it was.
void escribir(const Preferencias& preferencias);

inline const QString avisoIlegible = QStringLiteral(
    "No se pudieron leer las preferencias guardadas; se usan las predeterminadas.");
inline const QString avisoFueraDeLimites = QStringLiteral(
    "Algunas preferencias guardadas no eran válidas; se usan las predeterminadas en su lugar.");

} // namespace preferencias

} // namespace arcavo

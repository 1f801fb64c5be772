// The texts of one vault read, decoded into a few large blocks instead of
// one allocation each. A text is an ordinary QString that shares its block:
// Qt counts the references, copies and changes detach as always, and the
// block goes back to the allocator with the last text that uses it.
#pragma once

#include <QString>
#include <QStringDecoder>

#include <string_view>
#include <vector>

namespace arcavo {

class TextosEnBloque {
public:
    TextosEnBloque();
    // Drops this object's references; a block no text uses any more is
    // overwritten first, as borrar does.
    ~TextosEnBloque();
    TextosEnBloque(const TextosEnBloque&) = delete;
    TextosEnBloque& operator=(const TextosEnBloque&) = delete;

    // The UTF-8 as a text, the same as QString::fromUtf8 gives.
    QString texto(std::string_view utf8);

private:
    void _nuevoBloque();

    QStringDecoder _decodificador;
    std::vector<QString> _bloques;
    char16_t* _libre = nullptr;
    qsizetype _restantes = 0;
};

} // namespace arcavo

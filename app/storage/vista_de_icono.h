// The icon view an entry keeps for the rest of the run once it has been made.
// The icon subsystem supplies the concrete view; storage only owns it.
#pragma once

namespace arcavo {

class VistaDeIcono {
public:
    virtual ~VistaDeIcono() = default;
};

} // namespace arcavo

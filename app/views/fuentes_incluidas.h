// Roboto compiled into the Windows program as a Qt resource: Windows has no
// copy of it, and the views should look the same everywhere.
#pragma once

namespace arcavo {

// Adds the compiled-in Roboto faces to the application's fonts, after the
// QGuiApplication is made. Reports a face that fails on standard error and
// returns false then.
bool cargarFuentesIncluidas();

} // namespace arcavo

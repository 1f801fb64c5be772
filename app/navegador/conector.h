// Where Arcavo waits for the browser's native-messaging host: a local socket
// in the user's runtime folder (a named pipe on Windows), which only this
// user can open.
#pragma once

#include <QString>

namespace arcavo::navegador {

// The server name for QLocalServer and QLocalSocket: a full path in the
// runtime folder on Linux ($XDG_RUNTIME_DIR), the pipe's name on Windows.
QString nombreDelConector();

} // namespace arcavo::navegador

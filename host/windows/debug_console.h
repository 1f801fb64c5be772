#pragma once

// Opens a console of the process's own and points the standard output and
// error streams, the program's and the engine's, at it.
void OpenDebugConsole();

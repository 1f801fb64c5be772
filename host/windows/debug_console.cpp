/*
 * Allocates a console, reopens the standard streams on it and resynchronises the program's and the
 * engine's; without a new console it changes nothing.
 */
#include "windows/debug_console.h"

#include "windows/engine/arcavo_engine.h"

#include <io.h>

#include <cstdio>
#include <iostream>

void OpenDebugConsole()
{
    if (!AllocConsole()) {
        return;
    }
    if (!std::freopen("CONOUT$", "w", stdout)) {
        _dup2(_fileno(stdout), 1);
    }
    if (!std::freopen("CONOUT$", "w", stderr)) {
        _dup2(_fileno(stdout), 2);
    }
    std::ios::sync_with_stdio();
    ArcavoResyncOutputStreams();
}

// The bundle that scripts/build-windows leaves: arcavo.exe, the engine DLL
// and data\app.so.
#pragma once

#include <filesystem>

std::filesystem::path BundleFolder();

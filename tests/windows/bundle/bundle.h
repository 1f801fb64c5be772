// The host's test bundle: arcavo.exe and the engine DLL as shipped, with the
// one-colour stand-in as data\app.so.
#pragma once

#include <filesystem>

std::filesystem::path BundleFolder();

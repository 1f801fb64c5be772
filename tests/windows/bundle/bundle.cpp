#include "bundle.h"

#include "test_files.h"

std::filesystem::path BundleFolder()
{
    // ARCAVO_BUNDLE_RELATIVE: the bundle's place seen from this program's folder.
    return (ProgramFolder() / ARCAVO_BUNDLE_RELATIVE).lexically_normal();
}

#include "bundle.h"

#include <windows.h>

std::filesystem::path BundleFolder() {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // ARCAVO_BUNDLE_RELATIVE: the bundle's place seen from this program's folder.
  return (std::filesystem::path(std::wstring(path, length)).parent_path() /
          ARCAVO_BUNDLE_RELATIVE)
      .lexically_normal();
}

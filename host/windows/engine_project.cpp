#include "windows/engine_project.h"

namespace {

// The folder below "data" where the engine looks for the application's assets.
constexpr wchar_t kAssetFolderName[] = L"assets";

} // namespace

EngineProject::EngineProject(const std::wstring& folder)
    : assetsPath(folder + L"\\" + kAssetFolderName), icuDataPath(folder + L"\\icudtl.dat"),
      codeImagePath(folder + L"\\app.so")
{
}

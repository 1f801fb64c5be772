// What the UI engine is started with: the bundle's folder and the arguments
// for the application's entry point.
#pragma once

#include <string>
#include <vector>

struct EngineProject {
    // The three paths are the folder text, a backslash and the file or folder name.
    explicit EngineProject(const std::wstring& folder);

    std::wstring assetsPath;
    std::wstring icuDataPath;
    std::wstring codeImagePath;
    // Empty: the engine's default entry point.
    std::string entryPoint;
    // UTF-8.
    std::vector<std::string> entryPointArguments;
};

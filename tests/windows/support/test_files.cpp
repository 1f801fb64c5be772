#include "test_files.h"

#include <windows.h>

#include <fstream>
#include <sstream>

std::filesystem::path ProgramFolder()
{
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(std::wstring(path, length)).parent_path();
}

std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool IsViewControllerFailureLine(const std::string& text)
{
    // Standard error is a text-mode stream: the line may end in CR LF.
    return text == "Failed to create view controller.\n" || text == "Failed to create view controller.\r\n";
}

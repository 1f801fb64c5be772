/*
 * Creates a uniquely named folder and removes it on destruction.
 */
#include "temporary_folder.h"

#include <windows.h>

#include <string>

TemporaryFolder::TemporaryFolder()
{
    for (unsigned attempt = 0;; ++attempt) {
        _path = std::filesystem::temp_directory_path()
            / (L"arcavo-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt));
        // False means the name is taken, so the next number is tried; other errors throw.
        if (std::filesystem::create_directory(_path)) {
            break;
        }
    }
}

TemporaryFolder::~TemporaryFolder()
{
    // Keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

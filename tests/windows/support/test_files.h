// Files the Windows tests look at.
#pragma once

#include <filesystem>
#include <string>

// The folder of the running test program.
std::filesystem::path ProgramFolder();

// A file's whole content; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

// Whether `text` is exactly the engine's one line about a view controller it
// could not create.
bool IsViewControllerFailureLine(const std::string& text);

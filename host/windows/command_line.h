// The program's own arguments, for the application's entry point.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The arguments of the process's command line after the program's path, as
// UTF-8; none when the command line cannot be split.
std::vector<std::string> CommandLineArguments();

// Splits a command line the way the system does; CommandLineToArgvW unless a
// test needs the splitting to fail.
using CommandLineSplitter = LPWSTR*(WINAPI*)(LPCWSTR commandLine, int* count);
std::vector<std::string> CommandLineArguments(LPCWSTR commandLine, CommandLineSplitter split);

// UTF-16 to UTF-8; no text, or text that is not valid UTF-16 (an unpaired
// surrogate), gives the empty text.
std::string ToUtf8(const wchar_t* text);

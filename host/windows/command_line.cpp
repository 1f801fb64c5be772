/*
 * Splits the process's wide command line with a replaceable splitter, drops the first entry and
 * converts the others with ToUtf8; an argument that cannot be converted stays in the list as an
 * empty string, so later ones keep their positions.
 */
#include "windows/command_line.h"

#include <shellapi.h>

std::vector<std::string> CommandLineArguments()
{
    return CommandLineArguments(GetCommandLineW(), CommandLineToArgvW);
}

std::vector<std::string> CommandLineArguments(LPCWSTR commandLine, CommandLineSplitter split)
{
    int count = 0;
    LPWSTR* arguments = split(commandLine, &count);
    if (!arguments) {
        return {};
    }
    std::vector<std::string> result;
    // The first one is the program's own path.
    for (int i = 1; i < count; ++i) {
        result.push_back(ToUtf8(arguments[i]));
    }
    LocalFree(arguments);
    return result;
}

std::string ToUtf8(const wchar_t* text)
{
    if (!text) {
        return {};
    }
    // The length -1 makes the size include the terminator: "ab" gives 3, and the final resize
    // leaves 2.
    int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    if (size == 0) {
        return {};
    }
    std::string result(size, '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, result.data(), size, nullptr, nullptr) == 0) {
        return {};
    }
    result.resize(size - 1); // the terminating null was counted
    return result;
}

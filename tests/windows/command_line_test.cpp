/*
 * Checks how a process's command line becomes a list of UTF-8 arguments without the program path.
 * The splitting function is a parameter, so the table runs with the system's CommandLineToArgvW
 * while another test puts in one that fails.
 */
#include "windows/command_line.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CommandLineCase {
    const char* name;
    const wchar_t* commandLine;
    std::vector<std::string> arguments;
};

// An argument that is not valid UTF-16 becomes an empty text and keeps its place, so "one", a lone
// surrogate and "three" still give three arguments. A proper pair is joined: D83D DD11 comes out
// as the four bytes F0 9F 94 91.
const CommandLineCase kCommandLines[] = {
    {"a word and two quoted words", L"C:\\Arcavo\\arcavo.exe one \"two words\"", {"one", "two words"}},
    {"the program path alone", L"C:\\Arcavo\\arcavo.exe", {}},
    {"a quoted program path with spaces", L"\"C:\\Program Files\\Arcavo\\arcavo.exe\" one", {"one"}},
    {"an unpaired high surrogate between two words", L"arcavo.exe one \xD800 three", {"one", "", "three"}},
    {"an unpaired low surrogate inside a word", L"arcavo.exe a\xDC00z last", {"", "last"}},
    {"accented letters and a character outside the basic plane",
     L"arcavo.exe contrase\x00F1"
     L"a \xD83D\xDD11",
     {"contrase\xC3\xB1"
      "a",
      "\xF0\x9F\x94\x91"}},
    {"an empty quoted argument", L"arcavo.exe \"\" after", {"", "after"}},
};

TEST(CommandLineArgumentsTest, GivesTheArgumentsAfterTheProgramPathAsUtf8)
{
    for (const CommandLineCase& row : kCommandLines) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CommandLineArguments(row.commandLine, CommandLineToArgvW), row.arguments);
    }
}

// Reports three arguments along with a null list, so code that went by the count alone would read
// through null.
LPWSTR* WINAPI FailToSplit(LPCWSTR, int* count)
{
    *count = 3;
    return nullptr;
}

TEST(CommandLineArgumentsTest, ACommandLineThatCannotBeSplitGivesNoArguments)
{
    EXPECT_TRUE(CommandLineArguments(L"arcavo.exe one two", FailToSplit).empty());
}

TEST(ToUtf8Test, NoTextGivesTheEmptyText)
{
    EXPECT_EQ(ToUtf8(nullptr), "");
    EXPECT_EQ(ToUtf8(L""), "");
}

} // namespace

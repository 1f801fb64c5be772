// The bundle's arcavo-cli.exe run as a script runs it: UTF-16 arguments from
// the command line, the passwords as lines of a pipe, the output as the
// UTF-8 bytes themselves.
#include "bundle_process.h"
#include "temporary_folder.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// "contraseña maestra" in UTF-8.
const std::string kPassword = "contrase\xc3\xb1"
                              "a maestra";
// "Añoranza ✓ 日本": Latin-1, a symbol and CJK, as the console could not
// give them in its code page.
const std::wstring kTitle = L"A\u00f1oranza \u2713 \u65e5\u672c";
// The exact bytes kTitle must come out as, so the comparison depends on no code page.
const std::string kTitleUtf8 = "A\xc3\xb1oranza \xe2\x9c\x93 \xe6\x97\xa5\xe6\x9c\xac";

CommandResult Cli(const std::wstring& arguments, const fs::path& folder, const std::string& input)
{
    return RunInFolder(L"arcavo-cli.exe", arguments, folder, input);
}

// The parameter is the line end that follows each password line.
class CliCreateTest : public ::testing::TestWithParam<const char*> {
protected:
    TemporaryFolder folder;
};

TEST_P(CliCreateTest, CreatesTheVaultFromTwoLinesOfAPipe)
{
    const std::string end = GetParam();
    const CommandResult created = Cli(L"crear", folder.path(), kPassword + end + kPassword + end);
    // exitCode is optional: a program that did not start or timed out holds no value and fails
    // this comparison too.
    ASSERT_EQ(created.exitCode, 0u) << created.error;
    // Reinforced: the file starts with the format's magic.
    EXPECT_EQ(ReadWholeFile(folder.path() / L"datos" / L"principal.arcbd")
                  .rfind("\x89"
                         "ARCBD\r\n",
                         0),
              0u);
    const std::string configuration = ReadWholeFile(folder.path() / L"datos" / L"arcavo.arccf");
    // The raw string keeps the backslashes doubled, so the path must stand escaped in the file,
    // with a closing quote right after it.
    EXPECT_NE(configuration.find(R"(\\datos\\principal.arcbd")"), std::string::npos) << configuration;

    // The same password, whichever line end it came with, opens it.
    const CommandResult listed = Cli(L"listar", folder.path(), kPassword + "\n");
    // This run ends its line with "\n" in both instances, so a "\r" taken into the password at
    // creation would make it fail.
    EXPECT_EQ(listed.exitCode, 0u) << listed.error;
    // A new vault has no entries, and an empty list prints nothing at all.
    EXPECT_EQ(listed.output, "");
}

INSTANTIATE_TEST_SUITE_P(LineEnds, CliCreateTest, ::testing::Values("\n", "\r\n"));

// Gives each test its own folder with a vault holding one entry. A failed assertion in SetUp keeps
// the test body from running.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const CommandResult created = Cli(L"crear", folder.path(), kPassword + "\n" + kPassword + "\n");
        ASSERT_EQ(created.exitCode, 0u) << created.error;
        // The title contains spaces, so it needs the quotes to arrive as one argument.
        const CommandResult added = Cli(L"agregar --titulo \"" + kTitle + L"\" --usuario ana", folder.path(),
                                        kPassword + "\n");
        ASSERT_EQ(added.exitCode, 0u) << added.error;
    }

    TemporaryFolder folder;
};

TEST_F(CliTest, TheOutputIsTheUtf8BytesWithoutLineEndTranslation)
{
    const CommandResult listed = Cli(L"listar", folder.path(), kPassword + "\n");
    ASSERT_EQ(listed.exitCode, 0u) << listed.error;
    // rfind with position 0 matches only at the very start. The text between this "1\t" and the
    // ending below is left unchecked.
    EXPECT_EQ(listed.output.rfind("1\t", 0), 0u) << listed.output;
    const std::string lineEnd = "\tentrada\t" + kTitleUtf8 + "\n";
    // Without this check a shorter output would make the subtraction wrap round and substr throw.
    ASSERT_GE(listed.output.size(), lineEnd.size());
    EXPECT_EQ(listed.output.substr(listed.output.size() - lineEnd.size()), lineEnd);
    // A stream in text mode would have turned each "\n" into "\r\n".
    EXPECT_EQ(listed.output.find('\r'), std::string::npos);

    const CommandResult title = Cli(L"mostrar 1 --campo titulo", folder.path(), kPassword + "\n");
    EXPECT_EQ(title.exitCode, 0u) << title.error;
    // A single field comes out bare, with no line end after it.
    EXPECT_EQ(title.output, kTitleUtf8);
}

struct FailingRun {
    const wchar_t* arguments;
    std::string input;
    DWORD exitCode;
};

// The runs share the vault from SetUp. The third repeats the very command that made it and must
// now fail because the vault is there. In this table 1 goes with a command that could not be
// carried out, and 2 with a missing command or an unknown option.
TEST_F(CliTest, FailuresGiveTheirExitCodeAndAMessageOnStandardErrorOnly)
{
    const std::vector<FailingRun> runs = {
        {L"listar",
         "otra contrase\xc3\xb1"
         "a\n",
         1},
        {L"listar", "", 1},
        {L"crear", kPassword + "\n" + kPassword + "\n", 1},
        {L"", "", 2},
        {L"listar --desconocida", kPassword + "\n", 2},
    };
    for (const FailingRun& run : runs) {
        // Narrowing each wide character loses nothing here, since the arguments in the table are
        // plain ASCII.
        SCOPED_TRACE(testing::Message() << "arguments: "
                                        << std::string(run.arguments, run.arguments + wcslen(run.arguments)));
        const CommandResult result = Cli(run.arguments, folder.path(), run.input);
        EXPECT_EQ(result.exitCode, run.exitCode);
        EXPECT_EQ(result.output, "");
        EXPECT_FALSE(result.error.empty());
    }
}

} // namespace

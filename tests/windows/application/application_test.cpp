// The bundle's arcavo.exe as a person uses it: started in an empty folder,
// driven through its window's input, watched through its files and its exit
// code. With ARCAVO_SCREENSHOTS set it also saves each view it passes.
#include "bundle_process.h"
#include "temporary_folder.h"
#include "test_files.h"
#include "window_input.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

namespace fs = std::filesystem;

// Qt's first start in a fresh Wine prefix is slow.
constexpr DWORD kStartPatienceMs = 60000;
constexpr DWORD kPatienceMs = 20000;
const std::wstring kPassword = L"contraseña maestra";

// Lets the application draw what the last input changed.
void Pause(DWORD ms)
{
    WaitUntil([] { return false; }, ms);
}

// The centre of the button that adds an entry: 16 pixels from the bottom
// right corner, 56 across, drawn 2 pixels above its box.
POINT AddButtonCentre(HWND application)
{
    RECT client;
    GetClientRect(application, &client);
    return {client.right - 16 - 28, client.bottom - 16 - 28 - 2};
}

// The form's "Guardar", once the sheet is scrolled to its end: the last
// button of the sheet's bottom row, inside its 28-pixel margin at the
// window's bottom right.
POINT SaveButtonCentre(HWND application)
{
    RECT client;
    GetClientRect(application, &client);
    return {client.right - 28 - 40, client.bottom - 28 - 20};
}

uintmax_t SizeOrZero(const fs::path& path)
{
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    return error ? 0 : size;
}

class ApplicationTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    const fs::path data = folder.path() / L"datos";
    const fs::path vault = data / L"principal.arcbd";
    const fs::path configuration = data / L"arcavo.arccf";
};

TEST_F(ApplicationTest, FirstUseCreatesTheVaultASecondStartUnlocksItAndAnEntryIsSaved)
{
    {
        SCOPED_TRACE("first start, in an empty folder");
        DesktopProgram program(folder.path());
        ASSERT_TRUE(program.started());
        HWND window = program.WaitForWindow(kStartPatienceMs);
        ASSERT_NE(window, nullptr);
        HWND application = DesktopProgram::ApplicationWindow(window);
        ASSERT_NE(application, nullptr);
        // The application fills the window's client area.
        RECT outer, inner;
        GetClientRect(window, &outer);
        GetClientRect(application, &inner);
        EXPECT_EQ(inner.right, outer.right);
        EXPECT_EQ(inner.bottom, outer.bottom);

        // First use: the configuration is there, empty, and no vault yet.
        EXPECT_EQ(ReadWholeFile(configuration), R"({"basesDeDatos":[]})");
        EXPECT_FALSE(fs::exists(vault));
        Pause(1500);
        SaveScreenshot(window, L"1-primer-uso");

        TypeText(application, kPassword);
        PressKey(application, VK_TAB);
        TypeText(application, kPassword);
        PressKey(application, VK_RETURN);
        // A reinforced vault: its file starts with the format's magic.
        ASSERT_TRUE(WaitUntil(
            [&] {
                return ReadWholeFile(vault).rfind("\x89"
                                                  "ARCBD\r\n",
                                                  0)
                    == 0;
            },
            kPatienceMs));
        // Registered by its Windows path.
        const std::string text = ReadWholeFile(configuration);
        EXPECT_NE(text.find(R"(\\datos\\principal.arcbd")"), std::string::npos) << text;
        EXPECT_EQ(text.find('/'), std::string::npos) << text;
        Pause(1500);
        SaveScreenshot(window, L"2-sin-elementos");

        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(program.WaitForExit(kPatienceMs), 0u);
    }
    const std::string emptyVault = ReadWholeFile(vault);
    {
        SCOPED_TRACE("second start: unlock, add an entry");
        DesktopProgram program(folder.path());
        HWND window = program.WaitForWindow(kStartPatienceMs);
        ASSERT_NE(window, nullptr);
        HWND application = DesktopProgram::ApplicationWindow(window);
        ASSERT_NE(application, nullptr);
        Pause(1500);
        SaveScreenshot(window, L"3-descifrar");

        TypeText(application, kPassword);
        PressKey(application, VK_RETURN);
        // The key derivation takes about half a second, more on a busy machine.
        Pause(4000);
        Click(application, AddButtonCentre(application));
        Pause(1500);
        TypeText(application, L"Correo del trabajo");
        PressKey(application, VK_TAB);
        TypeText(application, L"ana");
        Pause(1000);
        SaveScreenshot(window, L"4-agregar-entrada");
        // The form is taller than the window: down to its buttons.
        RECT client;
        GetClientRect(application, &client);
        Wheel(application, {client.right / 2, client.bottom * 3 / 4}, -20);
        Pause(1000);
        SaveScreenshot(window, L"5-guardar-entrada");
        Click(application, SaveButtonCentre(application));
        ASSERT_TRUE(WaitUntil([&] { return SizeOrZero(vault) > emptyVault.size(); }, kPatienceMs));
        EXPECT_NE(ReadWholeFile(vault), emptyVault);
        Pause(1500);
        SaveScreenshot(window, L"6-con-elementos");

        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(program.WaitForExit(kPatienceMs), 0u);
    }
    {
        SCOPED_TRACE("the command-line program reads what the window saved");
        const CommandResult listed = RunInFolder(L"arcavo-cli.exe", L"listar", folder.path(),
                                                 "contrase\xc3\xb1"
                                                 "a maestra\n");
        EXPECT_EQ(listed.exitCode, 0u) << listed.error;
        EXPECT_NE(listed.output.find("\tentrada\tCorreo del trabajo\n"), std::string::npos) << listed.output;
        // Every typed character reached its field.
        const CommandResult user = RunInFolder(L"arcavo-cli.exe", L"mostrar 1 --campo nombreDeUsuario", folder.path(),
                                               "contrase\xc3\xb1"
                                               "a maestra\n");
        EXPECT_EQ(user.exitCode, 0u) << user.error;
        EXPECT_EQ(user.output, "ana");
    }
}

} // namespace

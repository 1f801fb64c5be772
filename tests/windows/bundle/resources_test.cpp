// The resources built into arcavo.exe, read back from the file.
#include "bundle.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

std::wstring Executable()
{
    return (BundleFolder() / L"arcavo.exe").wstring();
}

// Opens the program's file as a resource container for each test and lets it go afterwards.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These flags map the file as data: none of its code runs and its imports are not loaded,
        // yet the resource functions accept the handle.
        module = LoadLibraryExW(Executable().c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override { FreeLibrary(module); }

    // Returns a copy of the resource's bytes, or an empty string if there is none, which the
    // callers' size checks then catch.
    std::string Resource(LPCWSTR name, LPCWSTR type) const
    {
        HRSRC resource = FindResourceW(module, name, type);
        if (!resource) {
            return {};
        }
        // The locked memory belongs to the module and needs no release of its own.
        auto* data = static_cast<const char*>(LockResource(LoadResource(module, resource)));
        return std::string(data, SizeofResource(module, resource));
    }

    HMODULE module = nullptr;
};

#pragma pack(push, 2)
// The layout of an icon group as the resource stores it. The packing of 2 matters for the entries:
// they take 14 bytes, where default alignment would round them up to 16 and shift every entry
// after the first.
struct IconGroupHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
struct IconGroupEntry {
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    // The length of the RT_ICON resource that `id` names.
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST_F(ResourcesTest, IconGroup101HoldsTheProgramIconInThreeSizes)
{
    std::string group = Resource(MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    ASSERT_GE(group.size(), sizeof(IconGroupHeader));
    auto* header = reinterpret_cast<const IconGroupHeader*>(group.data());
    EXPECT_EQ(header->type, 1);
    // Three entries make 6 + 3 * 14 = 48 bytes. This must be an assertion that ends the test,
    // because the loop below trusts count to stay inside the group.
    ASSERT_EQ(group.size(), sizeof(IconGroupHeader) + header->count * sizeof(IconGroupEntry));
    auto* entries = reinterpret_cast<const IconGroupEntry*>(header + 1);
    // A set makes the order of the entries irrelevant.
    std::set<int> sizes;
    for (int i = 0; i < header->count; ++i) {
        sizes.insert(entries[i].width);
        EXPECT_EQ(entries[i].width, entries[i].height);
        EXPECT_EQ(entries[i].bitCount, 32);
        // Follows the entry to its image: a missing one comes back with 0 bytes and fails here.
        EXPECT_EQ(Resource(MAKEINTRESOURCEW(entries[i].id), RT_ICON).size(), entries[i].bytes);
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 32, 48}));
}

TEST_F(ResourcesTest, TheVersionIs0_0_1_1WithTheProgramsName)
{
    // The function only sets this to zero, but its signature asks for it.
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(Executable().c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(Executable().c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // "\\" asks for the fixed part at the root. The pointer leads into info, which has to outlive
    // it.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // Each DWORD holds two parts of the version, the more significant in its high word. MAKELONG
    // takes the low word first, so 0x00000000 and 0x00010001 together read 0.0.1.1.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 0));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(1, 1));
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 0));
    EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(1, 1));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    // The text block is filed under a language and code page, so that pair has to be read first;
    // only the first pair is used.
    struct Translation {
        WORD language;
        WORD codePage;
    }* translation = nullptr;
    ASSERT_TRUE(
        VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
    ASSERT_GE(length, sizeof(Translation));
    wchar_t block[64];
    // Both numbers go in as four hex digits: language 0x0409 with code page 0x04b0 gives
    // \StringFileInfo\040904b0\. That is 26 characters at most with the final zero, well within
    // the block.
    swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language, translation->codePage);

    const std::pair<const wchar_t*, const wchar_t*> texts[] = {
        {L"FileVersion", L"0.0.1+1"}, {L"ProductVersion", L"0.0.1+1"}, {L"FileDescription", L"arcavo"},
        {L"InternalName", L"arcavo"}, {L"ProductName", L"arcavo"},     {L"OriginalFilename", L"arcavo.exe"},
    };
    for (const auto& [name, expected] : texts) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        wchar_t* value = nullptr;
        // Each name is looked up under the same prefix; the value found points into info as well.
        ASSERT_TRUE(VerQueryValueW(info.data(), (std::wstring(block) + name).c_str(), reinterpret_cast<void**>(&value),
                                   &length));
        EXPECT_STREQ(value, expected);
    }
}

TEST_F(ResourcesTest, TheManifestRunsAsInvokerPerMonitorAwareOnWindows7To10)
{
    // A program's own manifest has the resource id 1.
    std::string manifest = Resource(MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_FALSE(manifest.empty());
    const char* required[] = {
        "level=\"asInvoker\"",
        ">PerMonitorV2<",
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", // Windows 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", // Windows 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", // Windows 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", // Windows 10
    };
    // Plain text search, not XML parsing: the spelling and quotes must match exactly. EXPECT lets
    // one run report all the missing texts.
    for (const char* text : required) {
        EXPECT_NE(manifest.find(text), std::string::npos) << text;
    }
}

// Reads the headers from the file's raw bytes, so it needs no fixture and no loaded module.
TEST(ExecutableTest, IsAWindowsGuiProgram)
{
    std::ifstream file(std::filesystem::path(Executable()), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), sizeof(IMAGE_DOS_HEADER));
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes.data());
    ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
    // The DOS header at the start of the file gives the offset of the NT headers.
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(bytes.data() + dos->e_lfanew);
    ASSERT_EQ(nt->Signature, static_cast<DWORD>(IMAGE_NT_SIGNATURE));
    // For a program of this subsystem Windows opens no console window.
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

} // namespace

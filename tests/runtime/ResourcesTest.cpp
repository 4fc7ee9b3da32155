/*
 * Exercises string tables, the choice of languages, the loading of localized modules and the
 * lookup of the install folder. The module handle links the first three: it keys the registered
 * texts, and loading a localized module yields another handle to look texts up with. Locale tests
 * change the process environment, which is shared state, through a scoped guard that puts the
 * earlier values back.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/com/WinError.h"
#include "platform/runtime/StringTableRegistry.h"
#include "platform/runtime/UTF8Util.h"
#include "platform/runtime/VORNLocale.h"
#include "platform/runtime/VORNSxS.h"

namespace {
struct Label {
    unsigned id;
    const char16_t* text;
};

// Sets one environment variable for the scope of a test.
class ScopedEnv {
  public:
    // The name is kept as a pointer, so it must outlive the guard; the callers pass literals. The
    // old value is copied, because a later setenv may invalidate what getenv returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        // A null value removes the variable instead of setting it to empty text.
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // Guards end in reverse order of creation, so nested guards on the same name restore the outer
    // value first and the original last.
    ~ScopedEnv() { had_ ? ::setenv(name_, old_.c_str(), 1) : ::unsetenv(name_); }

  private:
    const char* name_;
    std::string old_;
    // Tells a variable that was unset from one set to empty text, as old_ is empty in both cases.
    bool had_ = false;
};

TEST(StringTable, LoadStringByNumber) {
    static int anchor = 0;
    HMODULE module = &anchor;  // any distinct handle serves as a key
    const Label table[] = {{2004, u"Input Layer or Table"}, {2073, u"Default Random"}, {3000, nullptr}};
    StringTableRegistry::Register(module, table, 3);
    OLECHAR buffer[64];
    EXPECT_EQ(LoadStringW(module, 2073, buffer, 64), 14);
    EXPECT_EQ(std::u16string(buffer), u"Default Random");
    EXPECT_EQ(LoadStringW(module, 3000, buffer, 64), 0);  // present and empty
    SetLastError(0);
    // Room for 6 units includes the terminator, so 5 are copied and returned, and the cut is
    // reported through the last error.
    EXPECT_EQ(LoadStringW(module, 2004, buffer, 6), 5);
    EXPECT_EQ(std::u16string(buffer), u"Input");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    const OLECHAR* direct = nullptr;
    // A size of zero asks for a pointer to the stored text instead of a copy, so the buffer
    // argument is really the address of a pointer. The result is the full length, 20.
    EXPECT_EQ(LoadStringW(module, 2004, reinterpret_cast<LPWSTR>(&direct), 0), 20);
    EXPECT_EQ(std::u16string(direct), u"Input Layer or Table");
    EXPECT_EQ(LoadStringW(module, 9999, buffer, 64), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(LoadStringW(module, 2004, nullptr, 64), 0);
    EXPECT_EQ(StringTableRegistry::Lookup(module, 2004).value_or(u""), u"Input Layer or Table");
    StringTableRegistry::Unregister(module);
    EXPECT_EQ(LoadStringW(module, 2004, buffer, 64), 0);
}

TEST(VORNLocale, LanguagesFromTheEnvironment) {
    // Both are removed so that LANG alone decides; a value inherited from the shell would
    // otherwise take precedence.
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr);
    {
        ScopedEnv lang("LANG", "de_DE.UTF-8@euro");
        // The encoding and the modifier are cut off, and the full name comes before the bare
        // language.
        EXPECT_EQ(VORNLocale::CandidateLanguages(), (std::vector<std::string>{"de_DE", "de"}));
    }
    // Neutral locales and names containing path parts give no candidates at all.
    for (const char* refused : {"C", "POSIX", "C.UTF-8", "../../tmp", "de/../x", ""}) {
        ScopedEnv lang("LANG", refused);
        EXPECT_TRUE(VORNLocale::CandidateLanguages().empty()) << refused;
    }
    ScopedEnv lang("LANG", "fr_FR.UTF-8");
    ScopedEnv overriding("LC_MESSAGES", "pt_BR");
    EXPECT_EQ(VORNLocale::CandidateLanguages().front(), "pt_BR");
}

TEST(VORNLocale, LoadsTheResourceModuleBesideTheModule) {
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr);
    HMODULE module = LoadLibraryW(UTF8Util::ToUtf16(NCGP_LOCALE_FIXTURE_MODULE).c_str());
    ASSERT_NE(module, nullptr);
    {
        ScopedEnv lang("LANG", "en_US.UTF-8");
        EXPECT_EQ(VORNLocale::LoadLocalizedRes(module),
                  nullptr);  // no English resources: the module's own serve
    }
    ScopedEnv lang("LANG", "de_AT.UTF-8");  // falls back to "de"
    HMODULE resources = VORNLocale::LoadLocalizedRes(module);
    ASSERT_NE(resources, nullptr);
    EXPECT_NE(resources, module);
    OLECHAR buffer[64];
    ASSERT_GT(LoadStringW(resources, 2024, buffer, 64), 0);
    EXPECT_EQ(std::u16string(buffer), u"netCDF-Eingabedatei");
    // Unloading runs the destructor of the module's static registration, which removes the table,
    // so the old handle finds nothing afterwards.
    EXPECT_EQ(FreeLibrary(resources), TRUE);
    EXPECT_EQ(LoadStringW(resources, 2024, buffer, 64), 0);  // unloaded with its table
    EXPECT_EQ(FreeLibrary(module), TRUE);
}

TEST(VORNSxS, InstallDirIsAboveTheLibraryFolder) {
    const std::string dir = VORNSxS::GetCurrentInstallDir().Utf8();
    EXPECT_EQ(std::filesystem::path(dir), std::filesystem::canonical(NCGP_TEST_BUILD_DIR));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir) / "lib" / "libncgp_runtime.so"));
    const VORNSxS::Installation installation = VORNSxS::GetCurrentInstallation();
    EXPECT_EQ(installation.name, u"ncgp");
    EXPECT_FALSE(installation.version.IsEmpty());
    EXPECT_FALSE(VORNSxS::InstallUsesVersionedRegKeys());
}
}  // namespace

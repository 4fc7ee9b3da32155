/*
 * Exercises a registry kept in a JSON file through the Win32 registry calls, the batch class and
 * the ProgID lookups. Each test first creates a TemporaryRegistry; changes made through key
 * handles are then checked by reopening keys, by the text of RegistryDump, or by reading the raw
 * file. Outside a batch a change reaches the file at once; inside one it is visible to the process
 * but written only when the outermost batch finishes. Enumeration order, case rules, error codes,
 * damaged files and simultaneous writers are covered too.
 */
#include "platform/com/Registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RegistryTestSupport.h"
#include "platform/com/Bstr.h"
#include "platform/com/ProgId.h"

namespace {
// Opens or creates the key for reading and writing; the caller must close the handle. A failure is
// recorded by EXPECT_EQ but does not stop the test.
HKEY Create(HKEY parent, const char16_t* path, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(parent, path, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, disposition),
              ERROR_SUCCESS);
    return key;
}

// REG_SZ data is passed in bytes with its terminator, so "y" goes in as (1 + 1) * 2 = 4 bytes. A
// null name sets the key's unnamed value.
LONG SetText(HKEY key, const char16_t* name, const std::u16string& text) {
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * 2));
}

// Asks for the size first, then reads into a buffer of that size. The size includes the
// terminator, which is removed before returning. The result code goes to the caller instead of
// failing here, so missing values can be tested.
std::u16string GetText(HKEY key, const char16_t* name, LONG* code = nullptr) {
    DWORD type = 0, bytes = 0;
    LONG c = RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes);
    std::u16string text(bytes / 2, u'\0');
    if (c == ERROR_SUCCESS)
        c = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &bytes);
    if (code) *code = c;
    if (!text.empty()) text.pop_back();
    return text;
}

std::string Dump() {
    std::string text;
    EXPECT_EQ(RegistryDump(HKEY_CLASSES_ROOT, &text), ERROR_SUCCESS);
    return text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Registry, KeysAndValuesSurviveInTheFile) {
    TemporaryRegistry reg;
    DWORD disposition = 0;
    HKEY key = Create(HKEY_CLASSES_ROOT, u"CLSID\\{X}\\InprocServer32", &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    EXPECT_EQ(SetText(key, nullptr, u"/opt/lib/libncgp_tools.so"), ERROR_SUCCESS);
    EXPECT_EQ(SetText(key, u"ThreadingModel", u"Apartment"), ERROR_SUCCESS);
    const std::uint32_t dword = 10;
    EXPECT_EQ(RegSetValueExW(key, u"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dword), 4),
              ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // Values come out sorted by name, Count before ThreadingModel although it was set last. The
    // unnamed value shows as @, and 10 as eight hex digits.
    EXPECT_EQ(Dump(),
              "HKEY_CLASSES_ROOT\n"
              "HKEY_CLASSES_ROOT\\CLSID\n"
              "HKEY_CLASSES_ROOT\\CLSID\\{X}\n"
              "HKEY_CLASSES_ROOT\\CLSID\\{X}\\InprocServer32\n"
              "  @ = \"/opt/lib/libncgp_tools.so\"\n"
              "  \"Count\" = dword:0000000a\n"
              "  \"ThreadingModel\" = \"Apartment\"\n");
    EXPECT_NE(ReadFile(reg.File()).find("Apartment"), std::string::npos);

    // The REG_SZ length is in bytes and includes the terminator.
    HKEY open = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\{X}\\InprocServer32", 0, KEY_READ, &open),
              ERROR_SUCCESS);
    DWORD type = 0, bytes = 0;
    EXPECT_EQ(RegQueryValueExW(open, u"ThreadingModel", nullptr, &type, nullptr, &bytes), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // "Apartment" has 9 characters, so (9 + 1) * 2 = 20 bytes.
    EXPECT_EQ(bytes, 20u);
    BYTE small[4];
    DWORD room = sizeof small;
    // A short buffer fails but still reports the full size, so the caller can retry.
    EXPECT_EQ(RegQueryValueExW(open, u"ThreadingModel", nullptr, &type, small, &room), ERROR_MORE_DATA);
    EXPECT_EQ(room, 20u);
    EXPECT_EQ(GetText(open, u"threadingmodel"), u"Apartment");
    LONG code = 0;
    GetText(open, u"Missing", &code);
    EXPECT_EQ(code, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(SetText(open, u"X", u"y"), ERROR_ACCESS_DENIED);  // opened for reading only
    EXPECT_EQ(RegCloseKey(open), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(open), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\{Y}", 0, KEY_READ, &open), ERROR_FILE_NOT_FOUND);
    // The doubled separator leaves an empty key name in the path, which is an invalid parameter
    // rather than a missing key.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\\\{X}", 0, KEY_READ, &open), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCloseKey(HKEY_CLASSES_ROOT), ERROR_SUCCESS);
}

TEST(Registry, NamesIgnoreCaseAndKeepTheirSpelling) {
    TemporaryRegistry reg;
    RegCloseKey(Create(HKEY_CLASSES_ROOT, u"CLSID\\{ab}"));
    DWORD disposition = 0;
    // Differs from the first path only in case, so it must open the existing key; the dump below
    // keeps the spelling used at creation.
    HKEY again = Create(HKEY_CLASSES_ROOT, u"clsid\\{AB}", &disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    EXPECT_EQ(SetText(again, nullptr, u"x"), ERROR_SUCCESS);
    RegCloseKey(again);
    EXPECT_EQ(Dump(),
              "HKEY_CLASSES_ROOT\nHKEY_CLASSES_ROOT\\CLSID\nHKEY_CLASSES_ROOT\\CLSID\\{ab}\n  @ = \"x\"\n");
}

TEST(Registry, EnumerationByIndex) {
    TemporaryRegistry reg;
    for (const char16_t* name : {u"Root\\beta", u"Root\\Alpha", u"Root\\gamma"})
        RegCloseKey(Create(HKEY_CLASSES_ROOT, name));
    HKEY root = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"Root", 0, KEY_READ, &root), ERROR_SUCCESS);
    std::vector<std::u16string> names;
    for (DWORD i = 0;; ++i) {
        OLECHAR name[260];
        // On input the capacity with terminator, on output the length without it, so it has to be
        // reset before each call.
        DWORD chars = 260;
        const LONG code = RegEnumKeyExW(root, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
        if (code == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(code, ERROR_SUCCESS);
        names.emplace_back(name, chars);
    }
    // The index follows sorted order, not the order of creation.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha", u"beta", u"gamma"}));
    OLECHAR tiny[5];
    DWORD chars = 5;  // "Alpha" needs 6 with its terminator
    EXPECT_EQ(RegEnumKeyExW(root, 0, tiny, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    RegCloseKey(root);
}

// Opens the key afresh on each call and lists its children. The loop ends on any error, not only
// on ERROR_NO_MORE_ITEMS, so a failing enumeration shows up as a shorter list.
std::vector<std::u16string> SubKeyNames(const char16_t* path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key), ERROR_SUCCESS);
    std::vector<std::u16string> names;
    OLECHAR name[260];
    DWORD chars = 260;
    for (DWORD i = 0;
         RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         ++i, chars = 260)
        names.emplace_back(name, chars);
    RegCloseKey(key);
    return names;
}

// An enumeration after each kind of change lists the keys as they are now, whether the change was made here,
// dropped with an abandoned batch, or written to the file by another process.
TEST(Registry, EnumerationFollowsEveryChange) {
    TemporaryRegistry reg;
    RegCloseKey(Create(HKEY_CLASSES_ROOT, u"Root\\beta"));
    EXPECT_EQ(SubKeyNames(u"Root"), std::vector<std::u16string>{u"beta"});
    // One change and the children of Root expected after it. The steps build on each other, so
    // their order matters: the abandoned batch must return to the lone Alpha that the deletion
    // left.
    struct Step {
        const char* change;
        std::function<void()> make;
        std::vector<std::u16string> expected;
    };
    const std::vector<Step> steps = {
        {"a key created",
         [] { RegCloseKey(Create(HKEY_CLASSES_ROOT, u"Root\\Alpha")); },
         {u"Alpha", u"beta"}},
        {"a key deleted",
         [] { EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"Root\\beta"), ERROR_SUCCESS); },
         {u"Alpha"}},
        {"a batch abandoned",
         [] {
             RegistryBatch batch;
             RegCloseKey(Create(HKEY_CLASSES_ROOT, u"Root\\Dropped"));
             // Within the batch the new key is already listed; after Abandon and the end of this
             // scope it must be gone.
             EXPECT_EQ(SubKeyNames(u"Root"), (std::vector<std::u16string>{u"Alpha", u"Dropped"}));
             batch.Abandon();
         },
         {u"Alpha"}},
        {"the file rewritten by another process",
         [&reg] {
             // Writing past the registry calls plays the part of the other process, and the
             // temporary stream closes at the end of the statement. delta is expected before Gamma
             // although 'G' has the lower character code, since the order ignores case.
             std::ofstream(reg.File())
                 << R"({"HKEY_CLASSES_ROOT":{"keys":{"Root":{"keys":{"delta":{},"Gamma":{}}}}}})";
         },
         {u"delta", u"Gamma"}},
    };
    for (const Step& step : steps) {
        step.make();
        EXPECT_EQ(SubKeyNames(u"Root"), step.expected) << step.change;
    }
}

TEST(Registry, KeysAreDeletedOnlyWhenEmpty) {
    TemporaryRegistry reg;
    HKEY held = Create(HKEY_CLASSES_ROOT, u"A\\B\\C");
    // B still has the child C, so it cannot go; keys are deleted from the leaf upwards.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"A\\B"), ERROR_ACCESS_DENIED);
    // An open handle does not prevent deletion; held then refers to a deleted key, yet is still
    // closed.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"a\\b\\c"), ERROR_SUCCESS);
    EXPECT_EQ(SetText(held, nullptr, u"late"), ERROR_KEY_DELETED);  // its key is gone
    RegCloseKey(held);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"A\\B\\C"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"A\\B"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"A"), ERROR_SUCCESS);
    // The empty path means the root key itself, which cannot be deleted.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u""), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Dump(), "HKEY_CLASSES_ROOT\n");
}

TEST(Registry, WritesAreAtomicAndLeaveNoTemporaryFiles) {
    TemporaryRegistry reg;
    HKEY key = Create(HKEY_CLASSES_ROOT, u"K");
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(SetText(key, u"v", std::u16string(u"value") + char16_t(u'a' + i)), ERROR_SUCCESS);
    RegCloseKey(key);
    std::vector<std::string> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(reg.File()).parent_path()))
        files.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so sort before comparing.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"registry.json", "registry.json.lock"}));
}

TEST(Registry, BatchWritesTheFileOnceAtItsEnd) {
    TemporaryRegistry reg;
    RegCloseKey(Create(HKEY_CLASSES_ROOT, u"Before"));
    const std::string before = ReadFile(reg.File());
    {
        RegistryBatch outer;
        ASSERT_EQ(outer.Status(), ERROR_SUCCESS);
        {
            // The inner batch ends without Finish, and its changes stay with the outer one instead
            // of being written or lost.
            RegistryBatch inner;
            HKEY key = Create(HKEY_CLASSES_ROOT, u"During\\Batch");
            EXPECT_EQ(SetText(key, nullptr, u"x"), ERROR_SUCCESS);
            RegCloseKey(key);
        }
        EXPECT_EQ(ReadFile(reg.File()), before);                                  // nothing written yet
        EXPECT_NE(Dump().find("During\\Batch\n  @ = \"x\""), std::string::npos);  // but visible here
        EXPECT_EQ(outer.Finish(), ERROR_SUCCESS);
    }
    EXPECT_NE(ReadFile(reg.File()).find("Batch"), std::string::npos);
}

TEST(Registry, ABatchOnANewRegistryKeepsEveryChange) {
    TemporaryRegistry reg;
    {
        RegistryBatch batch;
        ASSERT_EQ(batch.Status(), ERROR_SUCCESS);
        for (const char16_t* name : {u"First", u"Second", u"Third"})
            RegCloseKey(Create(HKEY_CLASSES_ROOT, name));
        // The file does not exist until Finish, so the three creations must pile up in memory
        // instead of each starting from an empty registry.
        EXPECT_FALSE(std::filesystem::exists(reg.File()));
        EXPECT_EQ(batch.Finish(), ERROR_SUCCESS);
    }
    const std::string text = ReadFile(reg.File());
    for (const char* name : {"First", "Second", "Third"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
}

TEST(Registry, AnAbandonedBatchWritesNothing) {
    TemporaryRegistry reg;
    RegCloseKey(Create(HKEY_CLASSES_ROOT, u"Before"));
    const std::string before = ReadFile(reg.File());
    {
        RegistryBatch outer;
        {
            RegistryBatch inner;
            RegCloseKey(Create(HKEY_CLASSES_ROOT, u"Dropped"));
            // Abandoning a nested batch dooms the outer one too: even the key created afterwards
            // is dropped, while Finish still reports success.
            inner.Abandon();
        }
        RegCloseKey(Create(HKEY_CLASSES_ROOT, u"AlsoDropped"));
        EXPECT_EQ(outer.Finish(), ERROR_SUCCESS);
    }
    EXPECT_EQ(ReadFile(reg.File()), before);
    EXPECT_EQ(Dump().find("Dropped"), std::string::npos) << Dump();
}

TEST(Registry, CorruptFileIsAnErrorAndIsNotOverwritten) {
    TemporaryRegistry reg;
    RegCloseKey(Create(HKEY_CLASSES_ROOT, u"Fine"));
    // Four kinds of damage: text that is not JSON, an array as the root, a number where the keys
    // object belongs, and a REG_DWORD whose data is text.
    for (const char* broken :
         {"{ not json", "[1,2]", "{\"HKEY_CLASSES_ROOT\": {\"keys\": 5}}",
          "{\"HKEY_CLASSES_ROOT\": {\"values\": {\"\": {\"type\": \"REG_DWORD\", \"data\": \"x\"}}}}"}) {
        { std::ofstream(reg.File(), std::ios::trunc) << broken; }
        // The writing stream sits in its own block so that it is flushed and closed before this
        // read.
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"Fine", 0, KEY_READ, &key), ERROR_REGISTRY_CORRUPT)
            << broken;
        EXPECT_EQ(
            RegCreateKeyExW(HKEY_CLASSES_ROOT, u"New", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_REGISTRY_CORRUPT);
        LPOLESTR progId = nullptr;
        // The lookup passes the corruption on as an HRESULT instead of reporting an unregistered
        // class.
        EXPECT_EQ(ProgIDFromCLSID(GUID_NULL, &progId), HRESULT_FROM_WIN32(ERROR_REGISTRY_CORRUPT));
        EXPECT_EQ(ReadFile(reg.File()), broken);
    }
}

TEST(Registry, ThreadsAndProcessesDoNotLoseEachOthersKeys) {
    TemporaryRegistry reg;
    constexpr int kWriters = 3, kKeys = 15;
    // Returns false instead of using EXPECT, because a failure recorded in a forked child would
    // not reach the parent's test result; only the exit code does. Prefix p0 gives Race\p0A to
    // Race\p0O, 15 keys that no other writer uses.
    auto writeKeys = [](const std::u16string& prefix) {
        for (int i = 0; i < kKeys; ++i) {
            HKEY key = nullptr;
            const std::u16string path = u"Race\\" + prefix + char16_t(u'A' + i);
            if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                nullptr) != ERROR_SUCCESS)
                return false;
            RegCloseKey(key);
        }
        return true;
    };
    std::vector<pid_t> children;
    for (int p = 0; p < kWriters; ++p) {
        // Fork before starting the threads: a child gets only the forking thread, so a lock held
        // by another one would stay locked in it.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // _exit skips destructors, so a finished child does not run the one of reg while the other
        // writers still use the registry.
        if (pid == 0) ::_exit(writeKeys(u"p" + std::u16string(1, char16_t(u'0' + p))) ? 0 : 1);
        children.push_back(pid);
    }
    std::thread t1([&] { EXPECT_TRUE(writeKeys(u"t1")); });
    std::thread t2([&] { EXPECT_TRUE(writeKeys(u"t2")); });
    t1.join();
    t2.join();
    for (pid_t pid : children) {
        int status = 0;
        // Waiting for every child before counting ensures that all writes are done.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    HKEY race = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"Race", 0, KEY_READ, &race), ERROR_SUCCESS);
    DWORD count = 0;
    OLECHAR name[260];
    for (DWORD chars = 260;
         RegEnumKeyExW(race, count, name, &chars, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         chars = 260)
        ++count;
    RegCloseKey(race);
    // 3 processes and 2 threads with 15 keys each give 75; a lost update would lower the count.
    EXPECT_EQ(count, static_cast<DWORD>((kWriters + 2) * kKeys));
}

TEST(Registry, ProgIdLookupBothWays) {
    TemporaryRegistry reg;
    const GUID g = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    LPOLESTR progId = nullptr;
    EXPECT_EQ(ProgIDFromCLSID(g, &progId), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(progId, nullptr);
    // The path spells g in registry form: the first two bytes of the last field form their own
    // group, 0102.
    HKEY key = Create(HKEY_CLASSES_ROOT, u"CLSID\\{12345678-9ABC-DEF0-0102-030405060708}\\ProgID");
    SetText(key, nullptr, u"vornGeoprocessing.GPX.1");
    RegCloseKey(key);
    ASSERT_EQ(ProgIDFromCLSID(g, &progId), S_OK);
    EXPECT_EQ(std::u16string(progId), u"vornGeoprocessing.GPX.1");
    CoTaskMemFree(progId);
    EXPECT_EQ(ProgIDFromCLSID(g, nullptr), E_POINTER);

    CLSID found{};
    EXPECT_EQ(CLSIDFromProgID(u"vornGeoprocessing.GPX", &found), CO_E_CLASSSTRING);
    key = Create(HKEY_CLASSES_ROOT, u"vornGeoprocessing.GPX\\CLSID");
    // Lower-case digits must parse to the same GUID as upper-case ones.
    SetText(key, nullptr, u"{12345678-9abc-def0-0102-030405060708}");
    RegCloseKey(key);
    ASSERT_EQ(CLSIDFromProgID(u"vornGeoprocessing.GPX", &found), S_OK);
    EXPECT_EQ(found, g);
    key = Create(HKEY_CLASSES_ROOT, u"Bad\\CLSID");
    SetText(key, nullptr, u"not a guid");
    RegCloseKey(key);
    // Text that is no GUID gives the same code as a missing ProgID.
    EXPECT_EQ(CLSIDFromProgID(u"Bad", &found), CO_E_CLASSSTRING);
}
}  // namespace

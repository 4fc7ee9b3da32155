/*
 * Checks how a loaded module is found from an address inside it, how its path is returned, and how
 * loads are paired with frees. The tests use the address of SysAllocStringLen to reach the shared
 * library and the addresses of local functions to reach the test program itself. PathOf turns the
 * path into UTF-8 for comparison and for the later load.
 */
#include "platform/com/ModuleServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/Bstr.h"
#include "platform/com/TextEncoding.h"
#include "platform/com/WinError.h"

namespace {
// Starts with four characters so that the retry is exercised. A short buffer returns the length
// plus the terminator, so the next call returns one less than the new size and ends the loop.
std::string PathOf(HMODULE module) {
    std::vector<OLECHAR> buffer(4);
    DWORD n = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    while (n >= buffer.size()) {  // too small: n is the size needed
        buffer.resize(n);
        n = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    }
    return TextEncoding::Utf16ToUtf8(std::u16string(buffer.data(), n));
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(ModuleServices, PathOfTheModuleHoldingAnAddress) {
    HMODULE com = ModuleFromAddress(reinterpret_cast<const void*>(&SysAllocStringLen));
    ASSERT_NE(com, nullptr);
    EXPECT_TRUE(EndsWith(PathOf(com), "/libncgp_com.so")) << PathOf(com);
    EXPECT_TRUE(EndsWith(PathOf(nullptr), "/com_tests")) << PathOf(nullptr);
    EXPECT_EQ(ModuleFromAddress(reinterpret_cast<const void*>(&PathOf)),
              ModuleFromAddress(reinterpret_cast<const void*>(&EndsWith)));
}

TEST(ModuleServices, ShortBufferIsNeverSilentlyTruncated) {
    HMODULE com = ModuleFromAddress(reinterpret_cast<const void*>(&SysAllocStringLen));
    const std::string full = PathOf(com);
    OLECHAR small[8];
    SetLastError(0);
    const DWORD needed = GetModuleFileNameW(com, small, 8);
    // Comparing with the UTF-8 byte count works while the path is ASCII; other characters can take
    // more bytes than UTF-16 units.
    EXPECT_EQ(needed, full.size() + 1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(small[7], 0);
    EXPECT_EQ(GetModuleFileNameW(com, nullptr, 0), full.size() + 1);
    int local = 0;
    EXPECT_EQ(GetModuleFileNameW(&local, small, 8), 0u);  // a stack address is no module
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(ModuleServices, LoadAndFreeLibrary) {
    HMODULE com = ModuleFromAddress(reinterpret_cast<const void*>(&SysAllocStringLen));
    const std::u16string path = TextEncoding::Utf8ToUtf16(PathOf(com));
    HMODULE loaded = LoadLibraryW(path.c_str());
    // Loading a library already in the process yields the same handle.
    EXPECT_EQ(loaded, com);
    EXPECT_EQ(FreeLibrary(loaded), TRUE);
    EXPECT_EQ(FreeLibrary(loaded), FALSE);  // only loads made here can be given back
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(LoadLibraryW(u"/no/such/library.so"), nullptr);
    EXPECT_EQ(DisableThreadLibraryCalls(com), TRUE);
}
}  // namespace

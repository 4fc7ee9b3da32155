/*
 * Allocates and frees BSTRs and task memory on the malloc heap. A BSTR points just past its length
 * prefix, so allocation steps forward over the prefix, while freeing and measuring step back to it
 * through PrefixOf.
 */
#include "platform/com/Bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {
constexpr std::size_t kPrefix = sizeof(std::uint32_t);

std::uint32_t* PrefixOf(BSTR text) {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(text) - kPrefix);
}
}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, std::uint32_t length) {
    // Keeps prefix, text and terminator together within 32 bits, so the byte count always fits the
    // prefix: the longest accepted length is 2147483644.
    if (length > (std::numeric_limits<std::uint32_t>::max() - kPrefix - sizeof(OLECHAR)) / sizeof(OLECHAR))
        return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(length) * sizeof(OLECHAR);
    // For "abc" this is 4 + 6 + 2 = 12 bytes; the prefix holds 6 and the caller gets offset 4.
    char* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
    if (block == nullptr) return nullptr;
    const std::uint32_t byteLength = static_cast<std::uint32_t>(bytes);
    std::memcpy(block, &byteLength, kPrefix);
    BSTR result = reinterpret_cast<BSTR>(block + kPrefix);
    if (text != nullptr)
        std::memcpy(result, text, bytes);
    else
        std::memset(result, 0, bytes);
    result[length] = 0;
    return result;
}

BSTR SysAllocString(const OLECHAR* text) {
    if (text == nullptr) return nullptr;
    return SysAllocString(std::u16string_view(text));
}

BSTR SysAllocString(std::u16string_view text) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) return nullptr;
    // The length is passed on, so embedded zeros survive, and an empty view gives a non-null,
    // zero-length BSTR.
    return SysAllocStringLen(text.data(), static_cast<std::uint32_t>(text.size()));
}

void SysFreeString(BSTR text) {
    if (text != nullptr) std::free(PrefixOf(text));
}

std::uint32_t SysStringByteLen(BSTR text) {
    if (text == nullptr) return 0;
    std::uint32_t n;
    std::memcpy(&n, PrefixOf(text), kPrefix);
    return n;
}

std::uint32_t SysStringLen(BSTR text) {
    return SysStringByteLen(text) / sizeof(OLECHAR);
}

void* CoTaskMemAlloc(std::size_t bytes) {
    // malloc(0) may return null, which a caller would take for a failed allocation.
    return std::malloc(bytes == 0 ? 1 : bytes);
}
void CoTaskMemFree(void* memory) {
    std::free(memory);
}

#pragma once
// BSTR: UTF-16 text preceded by its byte length (a 32-bit count) and followed by a terminating zero.
// A null BSTR is the empty text.

#include <string>
#include <string_view>

#include "platform/com/Types.h"

BSTR SysAllocString(const OLECHAR* text);
// Allocates `length` characters copied from text (or left zero when text is null).
BSTR SysAllocStringLen(const OLECHAR* text, std::uint32_t length);
BSTR SysAllocString(std::u16string_view text);
void SysFreeString(BSTR text);
// Characters, not counting the terminator; 0 for null.
std::uint32_t SysStringLen(BSTR text);
std::uint32_t SysStringByteLen(BSTR text);

// Task memory, as handed out by ProgIDFromCLSID and freed by the caller.
void* CoTaskMemAlloc(std::size_t bytes);
void CoTaskMemFree(void* memory);

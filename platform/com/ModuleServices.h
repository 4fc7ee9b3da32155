#pragma once
// Modules (shared libraries and the program) and their handles.
//
// A module handle is the address at which the module is loaded: the `dli_fbase` that dladdr reports for any
// address inside it. Code inside a module obtains its own handle with ModuleFromAddress(&someFunctionOfIt); a
// library loaded with LoadLibraryW is known by the same kind of handle. The null handle stands for the
// program itself.

#include "platform/com/Types.h"

using HMODULE = void*;
using HINSTANCE = HMODULE;

// The handle of the module that holds the address; null when the address is in no module.
HMODULE ModuleFromAddress(const void* address);

// The module's full path (UTF-16) into buffer, whatever its length. When path and terminator fit in `size`
// characters: the path's length without the terminator. When they do not: the buffer holds as much of the
// path as fits, terminated (nothing when size is 0), the last error is ERROR_INSUFFICIENT_BUFFER and the
// result is the length the buffer needs, terminator included (always at least `size`), so the caller can ask
// again with a buffer of that size. An unknown module gives 0 with last error ERROR_MOD_NOT_FOUND.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

// Loads a shared library (dlopen, symbols local) and returns its handle; null with last error
// ERROR_MOD_NOT_FOUND when it cannot be loaded. Each successful load must be balanced by one FreeLibrary.
HMODULE LoadLibraryW(LPCWSTR path);
// Gives back one load made by LoadLibraryW. A handle that LoadLibraryW did not return gives FALSE with last
// error ERROR_INVALID_HANDLE.
BOOL FreeLibrary(HMODULE module);

// Thread attach and detach notifications do not exist here; kept for the module entry's sake. Always TRUE.
inline BOOL DisableThreadLibraryCalls(HMODULE) {
    return TRUE;
}

inline constexpr LONG ERROR_MOD_NOT_FOUND = 126;

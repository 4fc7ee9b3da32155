#pragma once
// The registry: a tree of keys with named values, kept in one JSON file and reached through the registry
// functions of the automation platform (their names, arguments and result codes: ERROR_SUCCESS,
// ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ...). Only HKEY_CLASSES_ROOT is there.
//
// The file: the environment variable NCGP_REGISTRY when set and not empty, else
// $XDG_CONFIG_HOME/ncgp/registry.json (when XDG_CONFIG_HOME is an absolute path), else
// ~/.config/ncgp/registry.json. A missing file is an empty registry; its folder is created on the first
// change. Every change is written through a ReplacingFileWriter (a temporary file in the same folder, flushed
// to disk and renamed over the file), so the file is always whole and keeps its mode. Only a regular file of
// at most kMaxDocumentBytes is read; another answers ERROR_CANTREAD. Changes from several processes are
// serialised by an advisory lock on
// "<file>.lock"; each operation reads the file again when it changed since it was last read (device, inode,
// modification time and size), so no process loses the keys another one wrote. A file that cannot be parsed
// is never overwritten or treated as empty: every operation answers ERROR_REGISTRY_CORRUPT until it is
// repaired or removed.
//
// Key names compare without regard to case (CaseMapping's simple folding) and keep the case they were created
// with. Sub-key paths separate names with '\'. Names are 1 to 255 characters. Enumeration goes in the order
// of the folded names. Value types: REG_SZ and REG_EXPAND_SZ (UTF-16 text; data lengths in bytes including
// the terminating zero), REG_DWORD (4 bytes), REG_BINARY (any bytes). Handles are checked: a closed or
// made-up handle gives ERROR_INVALID_HANDLE, a handle to a key deleted meanwhile ERROR_KEY_DELETED. Access
// rights asked for when opening are enforced (KEY_QUERY_VALUE to read values, KEY_SET_VALUE to write them,
// KEY_CREATE_SUB_KEY to create sub-keys, KEY_ENUMERATE_SUB_KEYS to enumerate). All functions are safe to call
// from several threads.

#include <string>

#include "platform/com/Types.h"
#include "platform/com/WinError.h"

struct RegistryKeyHandle;
using HKEY = RegistryKeyHandle*;
using REGSAM = DWORD;

// The predefined root; it never needs closing (closing it succeeds and does nothing).
extern const HKEY HKEY_CLASSES_ROOT;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens subKey below key, creating the missing keys of the path. `keyClass`, `options` and `security` are
// accepted and not examined. An empty or null subKey opens key itself again.
LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                     const void* security, HKEY* result, DWORD* disposition);
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, HKEY* result);
LONG RegCloseKey(HKEY key);
// A null or empty name is the key's default value.
LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataBytes);
// With data null, *dataBytes receives the size needed. A buffer too small gives ERROR_MORE_DATA and the size
// needed.
LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataBytes);
LONG RegDeleteValueW(HKEY key, LPCWSTR valueName);
// Sub-key number index (from 0): its name into name, *nameChars being the buffer size in characters on entry
// and the name's length without the terminator on return. ERROR_NO_MORE_ITEMS past the last; ERROR_MORE_DATA
// when the buffer cannot hold the name and its terminator. keyClass and lastWrite, when given, are set empty
// and zero.
LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* nameChars, DWORD* reserved, LPWSTR keyClass,
                   DWORD* classChars, FILETIME* lastWrite);
// Deletes subKey below key. A key that has sub-keys is not deleted: ERROR_ACCESS_DENIED. The roots cannot be
// deleted.
LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);

// The registry as text, for comparing what was written: one line per key, its full path from
// "HKEY_CLASSES_ROOT", keys in depth-first order with sub-keys sorted by folded name; below each key its
// values, one per line, sorted by folded name, indented by two blanks: `@ = "text"` for the default value,
// `"Name" = "text"` for a named one, `dword:0000000a` and `hex:01,ff` for the other types. Texts are UTF-8,
// '"' and '\' escaped with '\'. The dump covers key and everything below it.
LONG RegistryDump(HKEY key, std::string* text);
// Collects the changes made while it lives (by any thread of the process) into one write of the file, made
// when the outermost batch ends: self-registration makes a couple of hundred changes, each of which would
// otherwise be its own flushed write. The lock on the file is held meanwhile, so other processes wait for the
// batch: keep it short. Finish() ends the batch and answers the result of the write (ERROR_SUCCESS also when
// nothing changed); when the write fails, the batch's changes are dropped. The destructor finishes a batch
// that was not finished.
class RegistryBatch {
  public:
    RegistryBatch();
    ~RegistryBatch() { Finish(); }
    RegistryBatch(const RegistryBatch&) = delete;
    RegistryBatch& operator=(const RegistryBatch&) = delete;
    // ERROR_SUCCESS when the batch began; otherwise changes are written one by one as without a batch.
    LONG Status() const { return status_; }
    LONG Finish();
    // Ends the batch without writing: its changes are dropped and the file stays as it was.
    void Abandon();

  private:
    LONG status_;
    bool open_;
};

// The registry file in use (as the environment says now).
std::string RegistryFilePath();

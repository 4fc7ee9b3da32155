#pragma once
// Class identifiers and ProgIDs through the registry.

#include "platform/com/Guid.h"
#include "platform/com/Types.h"

// The default value of HKEY_CLASSES_ROOT\CLSID\{clsid}\ProgID as a new text from CoTaskMemAlloc (the caller
// frees it with CoTaskMemFree). REGDB_E_CLASSNOTREG when the key or its value is missing; E_POINTER for a
// null out-pointer; another registry failure (a corrupt file, say) as HRESULT_FROM_WIN32 of its code.
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);
// The default value of HKEY_CLASSES_ROOT\<progId>\CLSID read as a class identifier. CO_E_CLASSSTRING when the
// ProgID is not registered or its CLSID text is not a GUID; other registry failures as HRESULT_FROM_WIN32.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);

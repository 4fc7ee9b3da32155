#pragma once
// The host's record of the changes of data that tools make: each change begun with its target's path and
// an id, and whether it has been ended. One change is active at a time; the log lives for the process.

#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/gp/IDataChange.h"

class DataChangeLog {
  public:
    struct Entry {
        LONG id;
        std::u16string targetPath;
        bool ended;
    };

    // S_FALSE and no record while another change is active.
    static HRESULT Begin(std::u16string targetPath, LONG* id, IDataChangeRecord** record);
    // E_INVALIDARG for an id that is not the active change.
    static HRESULT End(LONG id);
    static bool IsActive();
    static std::vector<Entry> Entries();
};

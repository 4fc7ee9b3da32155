#pragma once
// The module's tools as the registry knows them: every version-independent ProgID "vornGeoprocessing.<class>"
// with its class identifier, and each tool's name and display name asked of the tool itself.

#include <string>
#include <vector>

#include "cli/ToolModule.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IGPFunction.h"

namespace ncgp {

struct ToolEntry {
    std::string progId;
    std::string className;
    CLSID clsid{};
    std::string serverPath;  // the registered InprocServer32 path
};

class ToolCatalog {
  public:
    explicit ToolCatalog(const ToolModule& module) : module_(module) {}

    // Reads the registry; when it lacks the module's classes, or names another copy of the module, registers
    // the module first. False with the reason in `error`.
    bool Load(std::string* error);
    // Only reads the registry.
    bool Read(std::string* error);

    const std::vector<ToolEntry>& Entries() const { return entries_; }

    // A new tool object of the class.
    HRESULT CreateTool(const ToolEntry& entry, ComPtr<IGPFunction>* tool) const;

  private:
    bool IsCurrent() const;

    const ToolModule& module_;
    std::vector<ToolEntry> entries_;
};

// The text of a result code, e.g. "0x80004005".
std::string HResultText(HRESULT hr);

}  // namespace ncgp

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

    // Reads the registry; unless it holds a whole registration of this module (its record names this
    // module's path and every class the record lists is registered with that path), registers the module
    // first. False with the reason in `error`.
    bool Load(std::string* error);
    // Only reads the registry.
    bool Read(std::string* error);

    const std::vector<ToolEntry>& Entries() const { return entries_; }

    // A new tool object of the class; on failure the tool's error information, if any, is the thread's.
    HRESULT CreateTool(const ToolEntry& entry, ComPtr<IGPFunction>* tool) const;

  private:
    bool IsCurrent() const;

    const ToolModule& module_;
    std::vector<ToolEntry> entries_;
    // The module record of the last registration: its module path and class identifiers.
    std::string recordPath_;
    std::vector<CLSID> recordClasses_;
};

// What a registry function's code says about the registry file, naming the file.
std::string RegistryProblem(LONG code);
// The reason a (un)registration of the module failed, from the thread's last error that it leaves.
std::string RegistrationFailure(bool remove, HRESULT hr);
// False with the reason when the registry file cannot be read (missing is fine: an empty registry).
bool RegistryReadable(std::string* error);

// The text of a result code, e.g. "0x80004005".
std::string HResultText(HRESULT hr);

}  // namespace ncgp

#pragma once
// The commands of ncgp. Each returns the exit status: 0 success, 1 the tool failed or reported an error,
// 2 a usage error.

#include "cli/CommandLine.h"
#include "cli/ToolCatalog.h"

namespace ncgp {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// The tools of the catalogue that the module provides.
int ListTools(const CommandLine& line, const ToolCatalog& catalog, const ToolModule& module);
int HelpTool(const CommandLine& line, const ToolCatalog& catalog);
int RunTool(const CommandLine& line, const ToolCatalog& catalog);
// Prints a layer of the map document (--map FILE).
int ShowLayer(const CommandLine& line);
// ncgp add NAME FILE [VARIABLE]: a multidimensional raster layer read through GDAL, kept in the map document.
int AddLayer(const CommandLine& line);
int RegisterModule(const CommandLine& line, const ToolModule& module, bool remove);

}  // namespace ncgp

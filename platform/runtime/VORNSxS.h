#pragma once
// The installation this runtime belongs to. The install directory is the folder above the folder that holds
// the runtime library: for <prefix>/lib/libncgp_runtime.so it is <prefix> (in a build tree, the build folder,
// whose lib/ holds the libraries). Symbolic links in the folder path are resolved. Installations are not
// versioned side by side in the registry.

#include "platform/runtime/String.h"

namespace VORNSxS {
struct Installation {
    String name;       // "ncgp"
    String version;    // the project version, e.g. "1.0"
    String directory;  // as GetCurrentInstallDir
};

// The install directory without a trailing separator; empty when it cannot be found.
String GetCurrentInstallDir();
Installation GetCurrentInstallation();
// Always false: registry paths carry no version.
bool InstallUsesVersionedRegKeys();
}  // namespace VORNSxS

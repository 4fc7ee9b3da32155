#pragma once
// The settings NetCDF-C's DAP client starts with: a bounded wait for a connection and for a whole answer, so
// that a server that never answers ends an open with an error instead of a hang. NetCDF-C reads its settings
// once, from rc files (".ncrc", ".daprc", ".dodsrc" in the home and working folders, or the one file named by
// NCRCENV_RC). Ours go first into a private copy of whatever the user's files say, so that a setting of the
// user's own wins; the copy is handed to NetCDF-C for its initialisation and removed at once. Nothing is
// written into the user's folders.

namespace ncio {

// Seconds allowed for a connection, and for the whole of one answer, unless the user's rc files say
// otherwise.
inline constexpr int kDapConnectTimeoutSeconds = 10;
inline constexpr int kDapTimeoutSeconds = 120;

// Initialises NetCDF-C with the settings above; once per process, before the first NetCDF-C call (NcLock
// does it).
void InitialiseNetCDFClient();

}  // namespace ncio

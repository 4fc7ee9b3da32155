#pragma once
// The unit names of the installed units database: every singular and plural name and every symbol of its
// units and their aliases that the database itself parses back, sorted by their UTF-8 bytes and without
// duplicates. Read once per process.

#include <string>
#include <vector>

#include "platform/com/Types.h"

class UnitNameCatalog {
  public:
    // The catalogue of the default database (the one ut_read_xml(NULL) loads). S_OK, or a failure when the
    // database cannot be found, read or parsed; the same answer on every call.
    static HRESULT Get(const UnitNameCatalog** catalog);

    const std::vector<std::string>& Names() const { return names_; }
    const std::string& DatabasePath() const { return path_; }

  private:
    HRESULT Load();

    std::vector<std::string> names_;
    std::string path_;
};

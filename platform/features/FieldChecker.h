#pragma once
// The naming rules of each workspace kind, for field names and for the names of feature classes and tables:
//   folder (shapefile, dBASE): field names of at most 10 bytes of letters, digits and underscores, starting
//     with a letter; file names without path separators or characters the file system refuses;
//   file geodatabase: at most 64 characters of letters, digits and underscores, starting with a letter, not
//     a reserved word (table names up to 160 characters);
//   GeoPackage: any text without control characters, not starting with "gpkg_" (tables) and unique
//     without regard to case;
//   memory: anything but an empty name.
// Field names are corrected (characters replaced by "_", a leading letter added, cut, numbered until unique);
// dataset names are only judged.

#include <string>

#include "platform/features/Fields.h"
#include "platform/features/WorkspaceKind.h"

namespace features {

class FieldChecker {
  public:
    explicit FieldChecker(WorkspaceKind kind) : kind_(kind) {}

    // The list with every name made valid and unique; aliases, types and order unchanged.
    Fields Check(const Fields& fields) const;
    // Why the workspace refuses `name` for a feature class or table; empty when it takes it.
    std::string DatasetNameProblem(const std::string& name) const;

  private:
    std::string ValidFieldName(const std::string& name) const;
    size_t MaxFieldNameLength() const;
    bool IsReserved(const std::string& name) const;

    WorkspaceKind kind_;
};

}  // namespace features

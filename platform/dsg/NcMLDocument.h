#pragma once
// An NcML document read as a metadata overlay for every input file: global and variable attributes added,
// replaced, renamed or removed; variables renamed, removed, or made new as scalars with their values;
// dimensions renamed. Aggregations, groups and "explicit" documents are refused with a VornDSG::Exception
// rather than read wrongly.
//
// The XML is parsed by pugixml without DOCTYPE processing: no external entity, no entity expansion beyond the
// five predefined ones and character references, no network access.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/dsg/NcSchema.h"

namespace VornNetCDFDSG {

class NcMLDocument {
  public:
    // Throws for an unreadable file, malformed XML, a root that is not "netcdf" or an element the overlay
    // cannot honour.
    static std::shared_ptr<NcMLDocument> Load(const std::filesystem::path& path);
    static std::shared_ptr<NcMLDocument> Parse(std::string_view xml, const std::string& sourceName);

    // Applies the overlay to one file's metadata. A variable, attribute or dimension the document names that
    // the file lacks is passed over, so that one document serves files that differ.
    void ApplyTo(NcSchema& schema) const;

    // Equal for documents of equal content.
    const std::string& Content() const { return content_; }
    const std::string& SourceName() const { return sourceName_; }

    struct AttributeOp {
        std::string name;
        std::string orgName;
        bool hasValue = false;
        NcAttribute value;
    };
    struct VariableOp {
        std::string name;
        std::string orgName;
        nc_type type = NC_STRING;
        std::string shape;  // dimension names; blank for a scalar
        std::vector<AttributeOp> attributes;
        std::vector<std::string> removedAttributes;
        bool hasValues = false;
        NcAttribute values;  // parsed like an attribute of the variable's type
    };
    struct DimensionOp {
        std::string name;
        std::string orgName;
    };
    struct RemoveOp {
        std::string name;
        std::string kind;  // "attribute", "variable" or "dimension"
    };
    using Op = std::variant<AttributeOp, VariableOp, DimensionOp, RemoveOp>;

  private:
    NcMLDocument() = default;
    std::string sourceName_;
    std::string content_;
    std::vector<Op> ops_;

    friend class NcMLParser;
};

}  // namespace VornNetCDFDSG

#pragma once
// One sampling-geometry file reconciled into the workspace: its metadata (usable at any time), its variables,
// its space-time reference, and cursors over its features. The file itself is opened only while it is read.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dsg/DsgLayout.h"
#include "platform/dsg/Feature.h"
#include "platform/dsg/NcFile.h"
#include "platform/dsg/NcMLDocument.h"
#include "platform/dsg/NcSchema.h"
#include "platform/dsg/RaggedIndexCounts.h"
#include "platform/dsg/SpaceTimeReference.h"
#include "platform/dsg/SpatialFilter.h"
#include "platform/dsg/Variable.h"

namespace VornDSG {

class DsgFeatureCursor;

class DsgEntry : public std::enable_shared_from_this<DsgEntry> {
  public:
    // Reads a file's metadata (the overlay applied when one is given), recognises its layout and checks its
    // ragged counts or indexes. Throws a VornDSG::Exception naming the file for anything it cannot read.
    static std::shared_ptr<DsgEntry> Open(const std::filesystem::path& path,
                                          const std::shared_ptr<const VornNetCDFDSG::NcMLDocument>& document);

    const std::filesystem::path& Path() const { return path_; }
    const std::string& PathText() const { return pathText_; }
    eFeatureType FeatureType() const { return layout_.featureType; }
    VornNetCDFDSG::Representation Representation() const { return layout_.representation; }

    bool HasZ() const { return layout_.zVar >= 0; }
    bool HasTime() const { return layout_.tVar >= 0; }
    std::shared_ptr<const SpaceTime::SpaceTimeReference> SpaceTimeReference() const { return spaceTime_; }
    // The cf_role variable; for files without one (point files always), an index of the reader's own, named
    // so that it clashes neither with the file's variables nor with the tools' fields.
    std::shared_ptr<const Variable> IdentifierVariable() const { return id_; }
    // Name lookups: exact match first, then without regard to case. Throw for a name the entry lacks.
    std::shared_ptr<const Variable> VariableByName(const std::string& name) const;
    std::shared_ptr<const Variable> ObservationVariableByName(const std::string& name) const;
    std::shared_ptr<const Variable> FindVariable(const std::string& name) const;
    std::shared_ptr<const Variable> FindObservationVariable(const std::string& name) const;
    const std::vector<std::shared_ptr<const Variable>>& InstanceVariables() const { return instanceVars_; }
    const std::vector<std::shared_ptr<const Variable>>& ObservationVariables() const { return obsVars_; }
    // Features: instances, or points for point files.
    int64_t FeatureCount() const { return static_cast<int64_t>(layout_.instanceCount); }

    std::shared_ptr<DsgFeatureCursor> OpenCursor(const SpatialFilter& filter) const;

    // Reader side.
    const VornNetCDFDSG::NcSchema& Schema() const { return schema_; }
    const VornNetCDFDSG::DsgLayout& Layout() const { return layout_; }
    struct Coordinates {
        std::shared_ptr<const Variable> x, y, z, t, count, index;
    };
    const Coordinates& Coords() const { return coords_; }
    // The open file, opened again when it was released; throws when it changed since it was reconciled.
    std::shared_ptr<VornNetCDFDSG::NcFile> File() const;
    // What the check of an indexed ragged file's index counted; null for other files.
    std::shared_ptr<const RaggedIndexCounts> IndexCounts() const { return indexCounts_; }
    // Closes the file unless a cursor still holds it.
    void ReleaseFile() const;

  private:
    DsgEntry() = default;
    void MakeVariables();
    void CheckRaggedStructure(const VornNetCDFDSG::NcFile& file);
    void CheckIndex(const VornNetCDFDSG::NcFile& file, size_t obsLength);
    // One block of the index as its check reads it: the raw values, the decoded ones where the raw ones are
    // not the instances, and the least and greatest instance named.
    struct IndexBlock {
        VornNetCDFDSG::RawBlock raw;
        std::vector<double> values;
        bool decoded = false;
    };
    // Reads block b of the index and checks it, a job of one of the threads that read the index at once;
    // rawIndex: the raw values in range are all instances (CheckRawIndexBlock can take them).
    void ReadIndexBlock(const VornNetCDFDSG::NcFile& file, size_t b, size_t obsLength, bool rawIndex,
                        IndexBlock& into, RaggedIndexCounts& counts) const;
    // Checks the decoded values of block b of the index.
    void CheckIndexBlock(const VornNetCDFDSG::NcFile& file, const std::vector<double>& values, size_t b,
                         RaggedIndexCounts& counts) const;
    // The same of the raw values of an index of integers whose every value in range is one; false, having
    // done nothing, for another type.
    bool CheckRawIndexBlock(const VornNetCDFDSG::NcFile& file, const VornNetCDFDSG::RawBlock& block, size_t b,
                            RaggedIndexCounts& counts) const;
    // Adds the instances a block checked names to the counts.
    void CountIndexBlock(const IndexBlock& block, RaggedIndexCounts& counts) const;
    // Fails for value i of block b of the index, v, unless it is no value.
    void CheckOutside(const VornNetCDFDSG::NcFile& file, const VornNetCDFDSG::RawBlock& block, size_t b,
                      size_t i, double v) const;

    std::filesystem::path path_;
    std::string pathText_;
    std::filesystem::file_time_type modified_{};
    uintmax_t size_ = 0;
    VornNetCDFDSG::NcSchema schema_;
    VornNetCDFDSG::DsgLayout layout_;
    std::shared_ptr<const Variable> id_;
    std::vector<std::shared_ptr<const Variable>> instanceVars_;
    std::vector<std::shared_ptr<const Variable>> obsVars_;
    Coordinates coords_;
    std::shared_ptr<const RaggedIndexCounts> indexCounts_;
    std::shared_ptr<const SpaceTime::SpaceTimeReference> spaceTime_;

    mutable std::mutex fileMutex_;
    mutable std::shared_ptr<VornNetCDFDSG::NcFile> file_;
};

}  // namespace VornDSG

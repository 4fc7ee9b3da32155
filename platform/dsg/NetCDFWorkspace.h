#pragma once
// The in-memory workspace of sampling-geometry entries: files and folders reconciled into entries of one
// feature type, kept until the inputs change.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/dsg/DsgEntry.h"
#include "platform/dsg/NcMLDocument.h"
#include "platform/dsg/ReconcileLog.h"

namespace VornNetCDFDSG {

// Selection bits of InstanceVariableNames and ObservationVariableNames.
enum eVariableSelection { eSelectNumeric = 1, eSelectText = 8, eSelectAll = eSelectNumeric | eSelectText };

class NetCDFWorkspace {
  public:
    NetCDFWorkspace() = default;

    // The process's workspace, shared by every caller.
    static std::shared_ptr<NetCDFWorkspace> s_GetInMemoryWorkspace();
    // The NcML document at a path; null for an empty path. Throws for a document that cannot be read or used.
    static std::shared_ptr<NcMLDocument> s_OpenNcMLDocument(const std::filesystem::path& path);

    // Makes the workspace hold the entries of the feature type found in the inputs, in this order: the inputs
    // as given, the NetCDF files of a folder (extensions nc and nc4, any case; in its subfolders too when
    // recurse is set) sorted by path. A file is read again only when it is new, its modification time or size
    // changed, or the feature type or document differs from the last reconcile. The log's Messages(1, 2) is
    // empty exactly when nothing changed. A file named as an input that is not a sampling-geometry file of
    // the feature type throws, as does an input that does not exist; files of a folder that are not are
    // passed over with a warning. After a throw the workspace holds what it held before.
    std::shared_ptr<VornDSG::System::ILog> ReconcileEntries(
        const std::vector<std::filesystem::path>& inputs, VornDSG::eFeatureType featureType,
        const std::shared_ptr<const NcMLDocument>& document, bool recurse);
    // Removes every entry; the log names what was removed.
    std::shared_ptr<VornDSG::System::ILog> SetEmpty();

    // Brackets of use; they nest. Files opened inside a bracket are closed when the outermost one ends. Entry
    // metadata stays usable outside the brackets.
    void BeginAccess();
    void EndAccess();

    std::vector<std::shared_ptr<VornDSG::DsgEntry>> Entries(VornDSG::eFeatureType featureType) const;
    // Names of the first entry's instance (observation) variables that every entry has, in the first entry's
    // order, limited by the selection bits.
    std::vector<std::string> InstanceVariableNames(
        const std::vector<std::shared_ptr<VornDSG::DsgEntry>>& entries, int selection) const;
    std::vector<std::string> ObservationVariableNames(
        const std::vector<std::shared_ptr<VornDSG::DsgEntry>>& entries, int selection) const;

  private:
    struct Item {
        std::filesystem::path path;
        std::filesystem::file_time_type modified{};
        uintmax_t size = 0;
        std::shared_ptr<VornDSG::DsgEntry> entry;  // null for a file passed over
    };

    mutable std::mutex mutex_;
    std::vector<Item> items_;
    std::set<std::string> folderWarnings_;  // unreadable subfolders the last reconcile reported
    VornDSG::eFeatureType featureType_ = VornDSG::eUnknownFeatureType;
    std::string documentKey_;
    int accessDepth_ = 0;
};

}  // namespace VornNetCDFDSG

/*
 * Turns files and folders into a list of opened entries and keeps that list in step with the disk.
 * A reconcile lists the inputs without the lock, then under it compares each file with the item
 * held for the same path, reuses or opens the entry, and swaps the new list in at the end. Files
 * passed over stay in the list without an entry, so that they are recognised next time. The access
 * depth, guarded by the same mutex, decides when the entries are told to release their files.
 */
#include "platform/dsg/NetCDFWorkspace.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "platform/dsg/DsgException.h"

namespace VornNetCDFDSG {
namespace {

using VornDSG::DsgEntry;

// Looks at the last extension only: "A.NC" passes, "a.nc.gz" does not.
bool HasNetCDFExtension(const std::filesystem::path& p) {
    const std::string ext = ToLower(p.extension().string());
    return ext == ".nc" || ext == ".nc4";
}

struct Input {
    // Canonical where that could be worked out, otherwise as it was given.
    std::filesystem::path path;
    bool named;  // given as an input itself, not found in a folder
};

// Collects a folder's NetCDF files, and with recurse those of its subfolders (symbolic links to folders are
// not followed). The folder itself unreadable throws; an unreadable subfolder is a warning.
void CollectFolder(const std::filesystem::path& folder, bool recurse, bool top,
                   std::vector<std::filesystem::path>& found, std::vector<std::string>& warnings) {
    // The same failure is fatal for a folder the caller gave and a warning for one met on the way
    // down.
    auto trouble = [&](const std::error_code& ec) {
        const std::string cause = "folder cannot be read (" + ec.message() + ")";
        if (top) throw VornDSG::Exception(folder.string(), cause);
        warnings.push_back("passed over " + folder.string() + ": " + cause);
    };
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return trouble(ec);
    std::vector<std::filesystem::path> subfolders;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const std::filesystem::directory_entry& item = *it;
        // A code of its own per item: a failed query makes the item count as neither file nor
        // folder, and must not look like a failure of the whole folder.
        std::error_code itemEc;
        if (item.is_regular_file(itemEc)) {
            // is_regular_file follows symbolic links, so a link to a file is collected too.
            if (HasNetCDFExtension(item.path())) found.push_back(item.path());
        } else if (recurse && !item.is_symlink(itemEc) && item.is_directory(itemEc)) {
            subfolders.push_back(item.path());
        }
    }
    // A failed increment turns the iterator into the end iterator and so leaves the loop; the
    // error has to be looked for here. The subfolders noted so far are then not entered.
    if (ec) return trouble(ec);
    for (const std::filesystem::path& sub : subfolders) CollectFolder(sub, recurse, false, found, warnings);
}

// Gives each file one place, where it is first met. For a folder holding a.nc and b.nc followed by
// a.nc as an input itself, the result is a.nc, b.nc, with a.nc at index 0 changed to named.
std::vector<Input> ListInputs(const std::vector<std::filesystem::path>& inputs, bool recurse,
                              std::vector<std::string>& warnings) {
    std::vector<Input> files;
    std::map<std::filesystem::path, size_t> seen;
    auto add = [&](const std::filesystem::path& p, bool named) {
        std::error_code ec;
        // Two spellings of one path, or a link and its target, must give the same key, or the file
        // would be listed twice.
        std::filesystem::path canonical = std::filesystem::weakly_canonical(p, ec);
        if (ec) canonical = p;
        const auto [at, inserted] = seen.emplace(canonical, files.size());
        if (inserted) {
            files.push_back({canonical, named});
        } else if (named) {
            // Listed once, where first met; named as an input it is no longer optional.
            files[at->second].named = true;
        }
    };
    for (const std::filesystem::path& input : inputs) {
        std::error_code ec;
        const auto status = std::filesystem::status(input, ec);
        if (ec || !std::filesystem::exists(status))
            throw VornDSG::Exception(input.string(), "input does not exist");
        if (!std::filesystem::is_directory(status)) {
            add(input, true);
            continue;
        }
        std::vector<std::filesystem::path> found;
        CollectFolder(input, recurse, true, found, warnings);
        // Directory iteration has no specified order; sorting makes the order of entries
        // repeatable.
        std::sort(found.begin(), found.end(),
                  [](const auto& a, const auto& b) { return a.generic_string() < b.generic_string(); });
        for (const auto& p : found) add(p, false);
    }
    return files;
}

// Walks the first entry's variables and looks each name up in the others. Text or number is judged
// by the first entry alone. No entries give no names.
std::vector<std::string> CommonNames(const std::vector<std::shared_ptr<DsgEntry>>& entries, int selection,
                                     bool observation) {
    std::vector<std::string> names;
    if (entries.empty()) return names;
    const auto& first = observation ? entries[0]->ObservationVariables() : entries[0]->InstanceVariables();
    for (const auto& var : first) {
        const bool text = var->IsText();
        // The bits are independent: selection 1 drops text, 8 drops numbers, 9 keeps both.
        if (text ? !(selection & eSelectText) : !(selection & eSelectNumeric)) continue;
        bool everywhere = true;
        for (size_t e = 1; e < entries.size() && everywhere; ++e) {
            everywhere = observation ? entries[e]->FindObservationVariable(var->Name()) != nullptr
                                     : entries[e]->FindVariable(var->Name()) != nullptr;
        }
        if (everywhere) names.push_back(var->Name());
    }
    return names;
}

}  // namespace

// The static is initialised once, even when several threads make the first call together.
std::shared_ptr<NetCDFWorkspace> NetCDFWorkspace::s_GetInMemoryWorkspace() {
    static const std::shared_ptr<NetCDFWorkspace> workspace = std::make_shared<NetCDFWorkspace>();
    return workspace;
}

std::shared_ptr<NcMLDocument> NetCDFWorkspace::s_OpenNcMLDocument(const std::filesystem::path& path) {
    // The null result is what ReconcileEntries takes as "no document".
    if (path.empty()) return nullptr;
    return NcMLDocument::Load(path);
}

std::shared_ptr<VornDSG::System::ILog> NetCDFWorkspace::ReconcileEntries(
    const std::vector<std::filesystem::path>& inputs, VornDSG::eFeatureType featureType,
    const std::shared_ptr<const NcMLDocument>& document, bool recurse) {
    using VornDSG::System::eLogChange;
    using VornDSG::System::eLogDetail;
    using VornDSG::System::eLogWarning;
    auto log = std::make_shared<VornDSG::System::ReconcileLog>();
    // Holds the content as well as the name, so that a document edited in place also causes the
    // files to be read again.
    const std::string documentKey =
        document ? document->SourceName() + '\n' + document->Content() : std::string();
    std::vector<std::string> folderWarnings;
    // Listed before the lock is taken, so that walking large folders does not hold up other
    // callers.
    const std::vector<Input> files = ListInputs(inputs, recurse, folderWarnings);

    std::lock_guard<std::mutex> lock(mutex_);
    const bool sameContext = featureType == featureType_ && documentKey == documentKey_;
    // A folder warned about in the last reconcile is not a change again, like a file passed over before.
    for (const std::string& warning : folderWarnings) {
        log->Add(sameContext && folderWarnings_.count(warning) ? eLogDetail : eLogWarning, warning);
    }
    std::map<std::filesystem::path, size_t> previous;
    for (size_t i = 0; i < items_.size(); ++i) previous.emplace(items_[i].path, i);
    std::vector<Item> next;
    for (const Input& input : files) {
        const std::string text = input.path.string();
        Item item;
        item.path = input.path;
        std::error_code ec;
        item.modified = std::filesystem::last_write_time(input.path, ec);
        item.size = std::filesystem::file_size(input.path, ec);
        if (ec) throw VornDSG::Exception(text, "file cannot be read (" + ec.message() + ")");
        const auto old =
            std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.path == item.path; });
        const bool known = old != items_.end();
        // A file passed over before has no entry. Unchanged and found in a folder, it is skipped
        // quietly; now named as an input, it is opened again so that its error reaches the caller.
        if (sameContext && known && old->modified == item.modified && old->size == item.size &&
            (old->entry || !input.named)) {
            log->Add(eLogDetail, text + ": unchanged");
            next.push_back(*old);
            continue;
        }
        try {
            std::shared_ptr<DsgEntry> entry = DsgEntry::Open(input.path, document);
            // Thrown inside the try, so that a wrong feature type is treated just like a file that
            // cannot be opened.
            if (entry->FeatureType() != featureType) {
                throw VornDSG::Exception(text, std::string("featureType is ") +
                                                   DsgLayout::FeatureTypeName(entry->FeatureType()) +
                                                   ", not " + DsgLayout::FeatureTypeName(featureType));
            }
            item.entry = std::move(entry);
            log->Add(eLogChange, text + (known ? ": read again" : ": added"));
        } catch (const VornDSG::Exception& e) {
            // Only next has been built up to here, so leaving by a throw keeps items_ and the
            // remembered context as they were.
            if (input.named) throw;
            log->Add(eLogWarning, "passed over " + e.ToString());
        }
        // Also reached after a failure, with a null entry: path, time and size are kept so that
        // the next reconcile finds the file unchanged and does not warn again.
        next.push_back(std::move(item));
    }
    for (const Item& old : items_) {
        const bool kept =
            std::any_of(next.begin(), next.end(), [&](const Item& i) { return i.path == old.path; });
        // Items without an entry were never reported as added, so their going is not reported
        // either.
        if (!kept && old.entry) log->Add(eLogChange, old.path.string() + ": removed");
    }
    // Needed when the old items were all files passed over: the loop above logs nothing for them,
    // yet the context did change.
    if (!sameContext && !items_.empty() && next.empty()) log->Add(eLogChange, "workspace emptied");
    for (const Item& old : items_) {
        // Inside a bracket the files stay open for their user. Entries carried over into next are
        // the same objects and are released here too.
        if (old.entry && accessDepth_ == 0) old.entry->ReleaseFile();
    }
    // The list and the context it was built for are replaced together; the next call compares
    // against both.
    items_ = std::move(next);
    folderWarnings_ = std::set<std::string>(folderWarnings.begin(), folderWarnings.end());
    featureType_ = featureType;
    documentKey_ = documentKey;
    return log;
}

// Releases files whatever the access depth, and leaves the depth alone so that brackets already
// open still balance.
std::shared_ptr<VornDSG::System::ILog> NetCDFWorkspace::SetEmpty() {
    auto log = std::make_shared<VornDSG::System::ReconcileLog>();
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Item& item : items_) {
        if (item.entry) {
            log->Add(VornDSG::System::eLogChange, item.path.string() + ": removed");
            item.entry->ReleaseFile();
        }
    }
    items_.clear();
    folderWarnings_.clear();
    featureType_ = VornDSG::eUnknownFeatureType;
    documentKey_.clear();
    return log;
}

void NetCDFWorkspace::BeginAccess() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++accessDepth_;
}

void NetCDFWorkspace::EndAccess() {
    std::lock_guard<std::mutex> lock(mutex_);
    // An end without a beginning is ignored, as a negative depth would upset later brackets.
    if (accessDepth_ == 0) return;
    // With two nested brackets the first end takes the depth from 2 to 1 and stops here; the
    // second reaches 0 and releases.
    if (--accessDepth_ > 0) return;
    for (const Item& item : items_) {
        if (item.entry) item.entry->ReleaseFile();
    }
}

// Hands out shared pointers copied under the lock, so an entry stays alive for the caller even if
// a later reconcile drops it. Files passed over are left out.
std::vector<std::shared_ptr<DsgEntry>> NetCDFWorkspace::Entries(VornDSG::eFeatureType featureType) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::shared_ptr<DsgEntry>> out;
    for (const Item& item : items_) {
        if (item.entry && item.entry->FeatureType() == featureType) out.push_back(item.entry);
    }
    return out;
}

// Works on the entries passed in and on no member, hence without the lock.
std::vector<std::string> NetCDFWorkspace::InstanceVariableNames(
    const std::vector<std::shared_ptr<DsgEntry>>& entries, int selection) const {
    return CommonNames(entries, selection, false);
}

std::vector<std::string> NetCDFWorkspace::ObservationVariableNames(
    const std::vector<std::shared_ptr<DsgEntry>>& entries, int selection) const {
    return CommonNames(entries, selection, true);
}

}  // namespace VornNetCDFDSG

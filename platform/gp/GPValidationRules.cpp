/*
 * Judges one parameter by passing its context through an ordered list of rule functions and ending
 * at the first result that is not a pass. Run copies the list from a table shared by the whole
 * process, and Add appends to that same table. The order matters: presence is settled first, so an
 * empty value never reaches the rules about type, domain and paths. The path rules turn a value's
 * data type name into a kind, and the kind decides which existence check applies to the expanded
 * path.
 */
#include "platform/gp/GPValidationRules.h"

#include <mutex>
#include <vector>

#include "platform/gp/GPKinds.h"
#include "platform/gp/GPMessageCatalogue.h"
#include "platform/gp/GPPathChecks.h"
#include "platform/gp/IGPDataElementValue.h"
#include "platform/gp/IGPListValue.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/PathUtility.h"
#include "platform/runtime/BString.h"

namespace {

// A null value gives empty text, which the path rules take as nothing to check.
std::u16string TextOf(IGPValue* value) {
    BString text;
    if (value) value->GetAsText(&text);
    return text.Str();
}

std::u16string TypeNameOf(IGPValue* value) {
    ComPtr<IGPDataType> type;
    BString name;
    if (value && SUCCEEDED(value->GetDataType(type.Put())) && type) type->GetName(&name);
    return name.Str();
}

// Only a readable level of GPMessageError or more counts. A null message or one whose level cannot
// be read is no failure, so callers also test the HRESULT of the call that made it.
bool IsFailure(IGPMessage* message) {
    LONG level = 0;
    return message && SUCCEEDED(message->GetType(&level)) && level >= GPMessageError;
}

// The entries a rule looks at: a multivalue's members, or the value itself.
std::vector<ComPtr<IGPValue>> EntriesOf(IGPValue* value) {
    std::vector<ComPtr<IGPValue>> entries;
    // The multivalue test comes first because a multivalue is itself an IGPValue and would
    // otherwise be judged as one entry. A multivalue with no members gives an empty list, and the
    // rules that loop over it then pass.
    if (auto multi = ComPtr<IMultiValue>::QueryFrom(value)) {
        LONG count = 0;
        multi->GetCount(&count);
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IGPValue> entry;
            // An entry that cannot be fetched is left out, so the list can be shorter than the
            // count and its positions need not match the multivalue's indexes.
            if (SUCCEEDED(multi->GetValue(i, entry.Put())) && entry) entries.push_back(entry);
        }
    } else if (value) {
        entries.emplace_back(value);
    }
    return entries;
}

// A value that a data source or the map has already attached something to.
bool HasAttachedData(IGPValue* value) {
    // Two ways of holding data are tried in turn, and either is enough. InputExists skips such an
    // entry, since its text need not name anything on disk.
    ComPtr<IUnknown> dataset;
    if (auto holder = ComPtr<IGPDatasetValue>::QueryFrom(value);
        holder && SUCCEEDED(holder->GetDataset(dataset.Put())))
        if (dataset) return true;
    ComPtr<IGPValue> inner;
    if (auto holder = ComPtr<IGPValueHolder>::QueryFrom(value);
        holder && SUCCEEDED(holder->GetInnerValue(inner.Put())))
        if (inner) return true;
    return false;
}

GPValidationResult RequiredValuePresent(const GPValidationContext& c) {
    if (!c.empty) return GPValidationResult::Passed();
    // An empty value fails only when the parameter is required. For any other parameter type the
    // result is Done, which ends the run, so rules added later do not see the empty value either.
    if (c.parameterType == GPParameterTypeRequired) return GPValidationResult::Failed(GPMsgValueRequired);
    return GPValidationResult::Done();
}

GPValidationResult ValueOfDataType(const GPValidationContext& c) {
    if (!c.dataType) return GPValidationResult::Passed();
    ComPtr<IGPMessage> message;
    // The value must clear both tests: the call succeeds and its message is below error level. A
    // warning therefore does not refuse it.
    if (SUCCEEDED(c.dataType->ValidateValue(c.value.Get(), message.Put())) && !IsFailure(message.Get()))
        return GPValidationResult::Passed();
    BString name;
    c.dataType->GetDisplayName(&name);
    return GPValidationResult::Failed(GPMsgWrongType, name.Str());
}

// The message of a domain that refuses a value: a composite speaks as its members do when they are all alike.
LONG DomainMessage(IGPDomain* domain) {
    // Calls itself for the members of a composite. Two file extension domains give
    // GPMsgBadExtension, while one extension and one workspace domain differ and fall back to
    // GPMsgNotInDomain.
    if (ComPtr<IFileExtensionDomain>::QueryFrom(domain)) return GPMsgBadExtension;
    if (ComPtr<IWorkspaceDomain>::QueryFrom(domain)) return GPMsgWrongWorkspace;
    auto composite = ComPtr<ICompositeDomain>::QueryFrom(domain);
    LONG count = 0;
    if (!composite || FAILED(composite->GetCount(&count)) || count == 0) return GPMsgNotInDomain;
    LONG shared = 0;
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IGPDomain> member;
        if (FAILED(composite->GetDomain(i, member.Put()))) return GPMsgNotInDomain;
        const LONG number = DomainMessage(member.Get());
        // Zero means no member has been seen yet, so the first member sets the number and later
        // ones are compared with it.
        if (shared != 0 && number != shared) return GPMsgNotInDomain;
        shared = number;
    }
    return shared;
}

// A coded-value domain without codes offers nothing to judge by: its tool found no choices, as what it reads
// them from is wrong or lacks them, and says so on the parameter at fault; a refusal here would only follow
// from that.
bool OffersNoChoices(IGPDomain* domain) {
    auto coded = ComPtr<ICodedValueDomain>::QueryFrom(domain);
    LONG count = 0;
    // A failed count is not taken as zero codes, so the domain is then still asked about the
    // value.
    return coded && SUCCEEDED(coded->GetCodeCount(&count)) && count == 0;
}

// A value table's domain describes its columns for the tool's own checks; it is not a set of tables.
GPValidationResult ValueInDomain(const GPValidationContext& c) {
    if (!c.domain || ComPtr<IValueTable>::QueryFrom(c.value) || OffersNoChoices(c.domain.Get()))
        return GPValidationResult::Passed();
    // Members of a multivalue are judged one by one. The first refusal ends the loop, and the
    // message carries that entry's text rather than the whole list.
    for (const auto& entry : EntriesOf(c.value.Get())) {
        ComPtr<IGPMessage> message;
        if (SUCCEEDED(c.domain->MemberOf(entry.Get(), message.Put())) && !IsFailure(message.Get())) continue;
        BString description;
        c.domain->GetDescription(&description);
        return GPValidationResult::Failed(DomainMessage(c.domain.Get()), TextOf(entry.Get()),
                                          description.Str());
    }
    return GPValidationResult::Passed();
}

// A path the system cannot look at, or one that names something other than a file or folder where a file
// is read; such a path is never opened.
GPValidationResult UnusablePath(GPExistence rule, const std::u16string& path, IGPEnvironmentNames* names) {
    // A layer that is found by name but is no path on disk passes here, before the path checks
    // below could refuse its name. If the same text is also a path on disk, those checks still
    // apply.
    if (rule == GPExistence::Layer && GPPathChecks::Exists(rule, path, names) &&
        !GPPathChecks::PathExists(path))
        return GPValidationResult::Passed();
    if (const std::u16string problem = GPPathChecks::AccessProblem(path); !problem.empty())
        return GPValidationResult::Failed(GPMsgCannotReach, path, problem);
    // The special file test refuses only kinds read as a file. A folder kind has to pass the
    // access check alone.
    const bool readsFile =
        rule == GPExistence::File || rule == GPExistence::Dataset || rule == GPExistence::Layer;
    if (const std::u16string special = GPPathChecks::SpecialFileKind(path); readsFile && !special.empty())
        return GPValidationResult::Failed(GPMsgNotRegularFile, path, special);
    return GPValidationResult::Passed();
}

GPValidationResult InputExists(const GPValidationContext& c) {
    if (c.direction != GPParameterDirectionInput) return GPValidationResult::Passed();
    for (const auto& entry : EntriesOf(c.value.Get())) {
        // Entries of an unknown kind, or of a kind with no existence rule, are skipped rather than
        // refused.
        const GPKindInfo* kind = GPKinds::FindByName(TypeNameOf(entry.Get()));
        if (!kind || kind->existence == GPExistence::None || HasAttachedData(entry.Get())) continue;
        const std::u16string path = PathUtility::Expand(TextOf(entry.Get()), c.paths);
        if (path.empty()) continue;
        // This has to come before the existence check, so that a path that cannot be reached gets
        // its own message instead of being reported as missing.
        if (const GPValidationResult unusable = UnusablePath(kind->existence, path, c.names);
            unusable.outcome == GPValidationResult::Fail)
            return unusable;
        if (GPPathChecks::Exists(kind->existence, path, c.names)) continue;
        // The path is known not to suit its kind by now; these two tests only choose a clearer
        // message. A file parameter given a folder reports GPMsgIsFolder, while a dataset
        // parameter given the same folder reports GPMsgDoesNotExist.
        if (kind->existence == GPExistence::File && GPPathChecks::FolderExists(path))
            return GPValidationResult::Failed(GPMsgIsFolder, path);
        if (kind->existence == GPExistence::Folder && GPPathChecks::FileExists(path))
            return GPValidationResult::Failed(GPMsgIsNotFolder, path);
        return GPValidationResult::Failed(GPMsgDoesNotExist, path);
    }
    return GPValidationResult::Passed();
}

// Kinds whose output is a file-system path of its own (layers and table views live in the map).
bool IsFileOutput(const GPKindInfo& kind) {
    return kind.existence == GPExistence::File || kind.existence == GPExistence::Dataset ||
           kind.existence == GPExistence::Folder;
}

GPValidationResult OutputWritable(const GPValidationContext& c) {
    if (c.direction != GPParameterDirectionOutput || c.parameterType == GPParameterTypeDerived)
        return GPValidationResult::Passed();
    // The value is looked up as a whole, without EntriesOf, so a multivalue is judged by its own
    // type name.
    const GPKindInfo* kind = GPKinds::FindByName(TypeNameOf(c.value.Get()));
    if (!kind || !IsFileOutput(*kind)) return GPValidationResult::Passed();
    const std::u16string path = PathUtility::Expand(TextOf(c.value.Get()), c.paths);
    if (path.empty()) return GPValidationResult::Passed();
    // With overwrite on, an existing path is no problem, but it must still pass the access and
    // folder checks below.
    if (!c.overwrite && GPPathChecks::PathExists(path))
        return GPValidationResult::Failed(GPMsgOutputExists, path);
    if (const std::u16string problem = GPPathChecks::AccessProblem(path); !problem.empty())
        return GPValidationResult::Failed(GPMsgCannotReach, path, problem);
    const std::u16string folder = GPPathChecks::ParentFolder(path);
    // A memory workspace is exempt because it is not a folder that could be found on disk.
    if (!GPKinds::IsMemoryWorkspace(folder) && !GPPathChecks::FolderExists(folder))
        return GPValidationResult::Failed(GPMsgNoOutputFolder, path);
    return GPValidationResult::Passed();
}

struct RuleTable {
    std::mutex lock;
    // The listed order is the order of running; RequiredValuePresent must stay first because it
    // ends the run for empty values.
    std::vector<GPValidationRule> rules{RequiredValuePresent, ValueOfDataType, ValueInDomain, InputExists,
                                        OutputWritable};
};

RuleTable& Table() {
    // A function-local static is built on first use, and once only even with several threads, so
    // Add also works from static initialisers in other source files.
    static RuleTable table;
    return table;
}

}  // namespace

namespace GPValidationRules {

void Add(GPValidationRule rule) {
    // Run calls each pointer without a test, so null must not enter the list. Duplicates are kept:
    // a rule added twice runs twice.
    if (rule == nullptr) return;
    std::lock_guard guard(Table().lock);
    Table().rules.push_back(rule);
}

GPValidationResult Run(const GPValidationContext& context) {
    std::vector<GPValidationRule> rules;
    {
        // The lock covers only the copy. A rule may therefore call Add without deadlock, and the
        // added rule first takes part in the next run.
        std::lock_guard guard(Table().lock);
        rules = Table().rules;
    }
    for (GPValidationRule rule : rules) {
        GPValidationResult result = rule(context);
        // Stop is returned as it is, so a caller must test for Fail and not for anything other
        // than Pass.
        if (result.outcome != GPValidationResult::Pass) return result;
    }
    return GPValidationResult::Passed();
}

}  // namespace GPValidationRules

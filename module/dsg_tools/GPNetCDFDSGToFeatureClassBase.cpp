/*
 * Validates the inputs of a sampling-geometry tool and offers the variables found in them.
 * Validate wraps ValidateDSG to turn escaping exceptions into a message and E_FAIL; ValidateDSG
 * runs the standard checks, then UpdateVariableDomains reconciles the in-memory workspace with the
 * input paths and collects entries and variable names. OfferVariables makes those names the
 * choices and judges the chosen ones, and UpdateOutputSchema comes last. Empty or unreadable
 * inputs end in ResetVariableDomains, which drops entries, names, choices and workspace content
 * together.
 */
#include "module/dsg_tools/GPNetCDFDSGToFeatureClassBase.h"

#include <exception>

#include "module/dsg_tools/DsgVariableText.h"
#include "module/dsg_tools/DsgWorkspaceScope.h"
#include "module/toolkit/MessageNumbers.h"
#include "platform/dsg/DsgException.h"
#include "platform/dsg/UnitSystem.h"
#include "platform/gp/GPMessageService.h"
#include "platform/gp/GPText.h"
#include "platform/gp/GpIds.h"
#include "platform/gp/IGPDomain.h"
#include "platform/gp/IGPListValue.h"
#include "platform/gp/IPathUtility.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/VORNSxS.h"

namespace {

// The texts of a multivalue parameter's members, in order; none for an empty or missing value.
std::vector<BString> MemberTexts(IArray* values, LONG index) {
    std::vector<BString> texts;
    ComPtr<IGPValue> value;
    // A negative index stands for a parameter the tool does not have.
    if (index < 0 || GPFunctionBase::UnpackGPValue(values, index, value.Put()) != S_OK || !value)
        return texts;
    auto list = ComPtr<IMultiValue>::QueryFrom(value);
    LONG count = 0;
    if (!list || FAILED(list->GetCount(&count))) return texts;
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IGPValue> member;
        BString text;
        // Members that cannot be read or have no text are skipped, so positions in the result need
        // not match those in the list.
        if (SUCCEEDED(list->GetValue(i, member.Put())) && member && SUCCEEDED(member->GetAsText(&text)) &&
            !text.IsEmpty())
            texts.push_back(text);
    }
    return texts;
}

// The input paths with their inline variables (%scratchFolder% and the like) expanded against the
// environment's paths; a path the expansion cannot take stays as it was typed.
std::vector<std::filesystem::path> InputPaths(IArray* values, LONG index,
                                              IGPEnvironmentManager* environment) {
    auto paths = ComPtr<IGPEnvironmentPaths>::QueryFrom(environment);
    ComPtr<IPathUtility> utility;
    // Expansion is optional: without the utility, each path is used as typed.
    if (FAILED(AfCreateInstance(CLSID_PathUtility, utility.Put()))) utility = nullptr;
    std::vector<std::filesystem::path> inputs;
    for (const BString& text : MemberTexts(values, index)) {
        BString expanded;
        if (utility && SUCCEEDED(utility->ExpandText(text.Get(), paths.Get(), &expanded)) &&
            !expanded.IsEmpty())
            inputs.emplace_back(expanded.Utf8());
        else
            inputs.emplace_back(text.Utf8());
    }
    return inputs;
}

bool ValueEmpty(IArray* values, LONG index) {
    ComPtr<IGPValue> value;
    VARIANT_BOOL empty = VARIANT_TRUE;
    // Whatever cannot be read counts as empty: an absent parameter, a missing value, or a failing
    // IsEmpty.
    if (index < 0 || GPFunctionBase::UnpackGPValue(values, index, value.Put()) != S_OK || !value) return true;
    return FAILED(value->IsEmpty(&empty)) || empty != VARIANT_FALSE;
}

bool IsError(IGPMessages* messages, LONG index) {
    ComPtr<IGPMessage> message;
    LONG level = 0;
    // No messages, or none for this parameter, counts as no error.
    return messages && SUCCEEDED(messages->GetParameterMessage(index, message.Put())) && message &&
           SUCCEEDED(message->GetType(&level)) && level >= GPMessageError;
}

// Call this only while an exception is being handled: the bare throw raises that exception again,
// and with none active it would terminate the process. The order of the handlers matters too,
// since bad_alloc derives from std::exception and would otherwise be caught there.
std::string ExceptionText() {
    try {
        throw;
    } catch (const VornDSG::Exception& e) {
        return e.ToString();
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const std::exception& e) {
        return e.what();
    } catch (long hr) {
        // A thrown HRESULT arrives as a long, so E_FAIL reads "failure -2147467259".
        return "failure " + std::to_string(hr);
    } catch (...) {
        return "an unknown failure";
    }
}

}  // namespace

GPNetCDFDSGToFeatureClassBase::GPNetCDFDSGToFeatureClassBase(const OLECHAR* toolName, REFCLSID toolClassId,
                                                             const ParameterIndexTable& table)
    : GPFunctionBase(toolName, toolClassId), indexes_(table) {
    // A failure goes unreported here; ValidateDSG finds utilities_ null and returns E_FAIL.
    AfCreateInstance(CLSID_GPUtilities, utilities_.Put());
    unitsDatabasePath_ = std::filesystem::path(VORNSxS::GetCurrentInstallDir().Utf8()) / "Resources" /
                         "Gridsmith" / "udunits2.xml";
}

GPNetCDFDSGToFeatureClassBase::~GPNetCDFDSGToFeatureClassBase() = default;

// The whole keyword is compared, ignoring case, so POINT cannot match POINT_3D. An empty or
// unlisted keyword gives kSchemaUnknown.
OutputSchemaCode GPNetCDFDSGToFeatureClassBase::SchemaCodeFromKeyword(std::u16string_view keyword) {
    if (GPText::EqualNoCase(keyword, u"POINT_3D")) return kSchemaPoint3D;
    if (GPText::EqualNoCase(keyword, u"POINT")) return kSchemaPoint;
    if (GPText::EqualNoCase(keyword, u"INSTANCE_AND_OBSERVATION")) return kSchemaInstanceAndObservation;
    if (GPText::EqualNoCase(keyword, u"ROUTE_AND_EVENT")) return kSchemaRouteAndEvent;
    return kSchemaUnknown;
}

HRESULT GPNetCDFDSGToFeatureClassBase::Validate(IArray* values, VARIANT_BOOL updateValues,
                                                IGPEnvironmentManager* environment, IGPMessages** messages) {
    try {
        return ValidateDSG(values, updateValues, environment, messages);
    } catch (...) {
        // Whatever escaped the road's own guards: the inputs are reported unreadable, nothing is kept.
        const std::string text = ExceptionText();
        // The array is still null when the exception came before InternalValidate filled it; then
        // E_FAIL alone tells of the failure.
        if (messages != nullptr && *messages != nullptr)
            GPMessageService::AddToParameter(GPMessageError, vorn::kMsgInputFilesUnreadable,
                                             BString::FromUtf8(text), nullptr, ParameterIndexTable::inputs,
                                             *messages);
        ResetVariableDomains(values);
        return E_FAIL;
    }
}

HRESULT GPNetCDFDSGToFeatureClassBase::ValidateDSG(IArray* values, VARIANT_BOOL updateValues,
                                                   IGPEnvironmentManager* environment,
                                                   IGPMessages** messages) {
    if (messages == nullptr) return E_POINTER;
    *messages = nullptr;
    if (!utilities_) return E_FAIL;
    HRESULT hr = S_OK;
    // The parameter table is built on the first validation and kept. If that fails,
    // InternalValidate is skipped and the failure is returned below.
    if (!parameterInfo_) hr = get_ParameterInfo(parameterInfo_.Put());
    if (SUCCEEDED(hr))
        hr = utilities_->InternalValidate(parameterInfo_.Get(), values, updateValues, 1, environment,
                                          messages);
    if (FAILED(hr)) return hr;
    // Nothing of an earlier validation or run is carried into this one.
    entries_.clear();
    instanceVariableNames_.clear();
    observationVariableNames_.clear();
    instanceFieldMap_.clear();
    observationFieldMap_.clear();
    // Inputs already marked as bad are not opened. The reset returns S_OK, as the error is in the
    // messages.
    if (IsError(*messages, ParameterIndexTable::inputs)) return ResetVariableDomains(values);
    return UpdateVariableDomains(values, updateValues, environment, *messages);
}

HRESULT GPNetCDFDSGToFeatureClassBase::ResetVariableDomains(IArray* values) {
    instanceFieldMap_.clear();
    observationFieldMap_.clear();
    instanceVariableNames_.clear();
    observationVariableNames_.clear();
    entries_.clear();
    if (workspace_) {
        try {
            workspace_->SetEmpty();
        } catch (...) {
            // A workspace that cannot be emptied is let go, and UpdateVariableDomains fetches one
            // again. The exception must stop here, because this method also runs inside catch
            // blocks.
            workspace_.reset();
        }
    }
    for (LONG index : {indexes_.observationVariables, indexes_.instanceVariables}) {
        if (index < 0) continue;
        ComPtr<IGPValue> value;
        // The chosen names go together with the domain, since without the list there is nothing to
        // judge them against.
        if (UnpackGPValue(values, index, value.Put()) == S_OK && value) value->Empty();
        PutDomain(values, index, nullptr);
    }
    return S_OK;
}

HRESULT GPNetCDFDSGToFeatureClassBase::UpdateVariableDomains(IArray* values, VARIANT_BOOL updateValues,
                                                             IGPEnvironmentManager* environment,
                                                             IGPMessages* messages) {
    if (ValueEmpty(values, ParameterIndexTable::inputs)) return ResetVariableDomains(values);
    // Taken before anything below can empty the parameters. A tool without observation variables
    // is judged by its instance variables alone.
    const bool allEmpty =
        ValueEmpty(values, indexes_.instanceVariables) &&
        (indexes_.observationVariables < 0 || ValueEmpty(values, indexes_.observationVariables));
    bool changed = false;
    try {
        VornDSG::s_InitUDUnits2(unitsDatabasePath_);
        workspace_ = VornNetCDFDSG::NetCDFWorkspace::s_GetInMemoryWorkspace();
        const std::vector<std::filesystem::path> inputs =
            InputPaths(values, ParameterIndexTable::inputs, environment);
        ComPtr<IGPValue> flag;
        VARIANT_BOOL recurse = VARIANT_FALSE;
        // Without a readable flag, recurse stays false and subdirectories are left out.
        if (UnpackGPValue(values, indexes_.includeSubdirectories, flag.Put()) == S_OK && flag)
            if (auto boolean = ComPtr<IGPBoolean>::QueryFrom(flag)) boolean->GetValue(&recurse);
        BString ncml;
        if (indexes_.ncml >= 0) GetBSTRValue(values, indexes_.ncml, &ncml);
        const bool ncmlValidated = indexes_.ncml >= 0 && GetValidated(values, indexes_.ncml);
        auto document = VornNetCDFDSG::NetCDFWorkspace::s_OpenNcMLDocument(ncml.Utf8());
        // Declared inside the try block, so that on an exception the bracket has ended before the
        // handler below empties the workspace.
        DsgWorkspaceScope scope(workspace_);
        // Entries read under another NcML document must not be reused, so the workspace starts
        // afresh until the document is validated. For a tool without that parameter ncmlValidated
        // is false, and it starts afresh every time.
        if (!ncmlValidated) workspace_->SetEmpty();
        auto log =
            workspace_->ReconcileEntries(inputs, indexes_.featureType, document, recurse == VARIANT_TRUE);
        changed = !log->Messages(1, 2).empty();
        entries_ = workspace_->Entries(indexes_.featureType);
        // Takes the road of unreadable inputs through the handler below, and guarantees
        // OfferVariables a first entry.
        if (entries_.empty()) throw VornDSG::Exception("the inputs hold no file of the tool's feature type");
        instanceVariableNames_ = workspace_->InstanceVariableNames(entries_, VornNetCDFDSG::eSelectAll);
        if (indexes_.observationVariables >= 0)
            observationVariableNames_ =
                workspace_->ObservationVariableNames(entries_, VornNetCDFDSG::eSelectAll);
    } catch (...) {
        const std::string text = ExceptionText();
        ReplaceBadParameter(messages, ParameterIndexTable::inputs, GPMessageError,
                            vorn::kMsgInputFilesUnreadable, BString::FromUtf8(text));
        ResetVariableDomains(values);
        return E_FAIL;
    }
    // When the reconciling logged nothing and some variable is already chosen, the choices from
    // the earlier validation stand and are not judged again.
    if (changed || allEmpty) {
        HRESULT hr =
            OfferVariables(values, updateValues, environment, messages, indexes_.instanceVariables, false);
        if (SUCCEEDED(hr) && indexes_.observationVariables >= 0)
            hr = OfferVariables(values, updateValues, environment, messages, indexes_.observationVariables,
                                true);
        LONG severity = 0;
        // A wrong choice is recorded as a message, and OfferVariables returns whatever recording
        // it gave, so hr alone does not tell; the highest severity is asked as well.
        if (FAILED(hr) || (SUCCEEDED(messages->GetMaxSeverity(&severity)) && severity >= GPMessageError))
            return E_FAIL;
    }
    UpdateOutputSchema(values, updateValues, environment, messages);
    return S_OK;
}

// The variables found become the parameter's choices (code: the name; shown as its description), and the
// chosen ones are judged against them.
HRESULT GPNetCDFDSGToFeatureClassBase::OfferVariables(IArray* values, VARIANT_BOOL, IGPEnvironmentManager*,
                                                      IGPMessages* messages, LONG index, bool observation) {
    ComPtr<ICodedValueDomain> domain;
    HRESULT hr = AfCreateInstance(CLSID_CodedValueDomain, domain.Put());
    if (FAILED(hr)) return hr;
    const auto& names = observation ? observationVariableNames_ : instanceVariableNames_;
    // Descriptions come from the first entry, even for names gathered over all entries; entries_
    // must not be empty here.
    const auto& first = entries_.front();
    for (const std::string& name : names) {
        const auto variable =
            observation ? first->ObservationVariableByName(name) : first->VariableByName(name);
        const BString code = BString::FromUtf8(name);
        hr = domain->AddStringCode(code, BString::FromUtf8(VariableDescription(*variable)));
        if (FAILED(hr)) return hr;
    }
    // Set before the chosen names are judged, so the list is there to pick from even after a wrong
    // choice.
    hr = PutDomain(values, index, ComPtr<IGPDomain>::QueryFrom(domain).Get());
    if (FAILED(hr)) return hr;
    for (const BString& chosen : MemberTexts(values, index)) {
        bool found = false;
        // Case is ignored: with temp and salt on offer, TEMP is found and wind is not.
        for (const std::string& name : names)
            found = found || GPText::EqualNoCase(chosen.View(), BString::FromUtf8(name).View());
        if (!found) {
            std::u16string text = u"\"" + chosen.Str() + u"\" is not a variable the inputs offer";
            // The first unknown name ends the check; later ones are not reported in this pass.
            return ReplaceBadParameter(messages, index, GPMessageError, vorn::kMsgErrorWithText,
                                       text.c_str());
        }
    }
    return S_OK;
}

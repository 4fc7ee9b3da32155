// The run of every sampling-geometry tool: validation once more (its errors stop the run before anything
// is made), removal of an existing output as the overwrite setting allows, creation of the output from the
// derived schema, the tool's writer inside a bracket of the reader's workspace, and removal of what was
// created when the writer fails or is cancelled.

#include <exception>
#include <filesystem>

#include "module/dsg_tools/DsgWorkspaceScope.h"
#include "module/dsg_tools/GPNetCDFDSGToFeatureClassBase.h"
#include "module/toolkit/MessageNumbers.h"
#include "platform/dsg/DsgException.h"
#include "platform/features/FeatureClass.h"
#include "platform/features/FeatureError.h"
#include "platform/features/FeatureWorkspace.h"
#include "platform/features/IFields.h"
#include "platform/gp/GPMessageService.h"
#include "platform/gp/IGPDataElementValue.h"
#include "platform/runtime/BString.h"

namespace {

// Turns the exception being handled into text by throwing it again, so it may be called only
// inside a catch block; elsewhere the bare throw ends the process. The order matters:
// std::bad_alloc derives from std::exception and would otherwise give its what() text.
std::string CaughtText() {
    try {
        throw;
    } catch (const VornDSG::Exception& e) {
        return e.ToString();
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown failure";
    }
}

}  // namespace

void GPNetCDFDSGToFeatureClassBase::ReportOutputError(const std::string& text) {
    GPMessageService::Add(GPMessageError, vorn::kMsgErrorWithText, BString::FromUtf8(text), nullptr,
                          messages_.Get());
}

// No exception from ExecuteRun gets past this method: it becomes an error message and E_FAIL. The
// members set first are what later steps read, among them messages_, which ReportOutputError
// writes to.
HRESULT GPNetCDFDSGToFeatureClassBase::Execute(IArray* values, ITrackCancel* trackCancel,
                                               IGPEnvironmentManager* environment, IGPMessages* messages) {
    HRESULT hr = DialogStartup(trackCancel, this, messages);
    if (FAILED(hr)) return hr;
    try {
        overwriteOutputs_ = GetOverwriteOutputs(environment);
        messages_ = ComPtr<IGPMessages>(messages);
        trackCancel_ = ComPtr<ITrackCancel>(trackCancel);
        environment_ = ComPtr<IGPEnvironmentManager>(environment);
        hr = ExecuteRun(values, environment);
    } catch (...) {
        ReportOutputError(CaughtText());
        hr = E_FAIL;
    }
    outputWorkspace_.reset();
    return hr;
}

// Works in stages, each of which returns early on failure: validate, remove old outputs, create
// new ones, write. Once something is created, a failing result also undoes it.
HRESULT GPNetCDFDSGToFeatureClassBase::ExecuteRun(IArray* values, IGPEnvironmentManager* environment) {
    ComPtr<IGPMessages> validation;
    HRESULT hr = Validate(values, VARIANT_FALSE, environment, validation.Put());
    if (validation) messages_->AddMessages(validation.Get());
    // Validate can succeed as a call and still have found errors, so the worst severity among its
    // messages decides too.
    LONG severity = 0;
    if (SUCCEEDED(hr) && validation && SUCCEEDED(validation->GetMaxSeverity(&severity)) &&
        severity >= GPMessageError)
        hr = E_FAIL;
    if (FAILED(hr)) {
        ResetVariableDomains(values);
        return hr;
    }
    hr = RemoveExistingOutput(values, indexes_.derivedFeatureClass);
    if (FAILED(hr)) return hr;
    const bool wantsTable = WantsTable(values);
    if (wantsTable) {
        hr = RemoveExistingOutput(values, indexes_.derivedTable);
        if (FAILED(hr)) return hr;
    }
    std::shared_ptr<features::FeatureClass> featureClass = CreateOutput(values, indexes_.derivedFeatureClass);
    std::shared_ptr<features::FeatureClass> table;
    if (featureClass && wantsTable) {
        table = CreateTableOutput(values);
        // RemoveCreated empties the pointer, so a table that cannot be made leads into the branch
        // below, as if the feature class had failed.
        if (!table) RemoveCreated(featureClass);
    }
    if (!featureClass) {
        RemoveCreatedWorkspace();
        ResetVariableDomains(values);
        return E_FAIL;
    }
    hr = WriteOutputs(values, *featureClass, table.get());
    ResetVariableDomains(values);
    if (hr >= 0) {
        AfterWrite(values, *featureClass, table.get());
        return S_OK;
    }
    // Datasets are deleted through their workspace, so it goes last; a null table is skipped.
    RemoveCreated(featureClass);
    RemoveCreated(table);
    RemoveCreatedWorkspace();
    return hr;
}

// A GeoPackage or file geodatabase that the failed run itself made goes with its outputs.
void GPNetCDFDSGToFeatureClassBase::RemoveCreatedWorkspace() {
    // An empty createdWorkspace_ means that the workspace was there before the run and may hold
    // other data, so it stays. Workspaces of other kinds stay too.
    if (createdWorkspace_.empty() || !outputWorkspace_ ||
        (outputWorkspace_->Kind() != features::WorkspaceKind::GeoPackage &&
         outputWorkspace_->Kind() != features::WorkspaceKind::FileGeodatabase))
        return;
    // Dropped first, so that this object does not hold the workspace open while its files are
    // deleted.
    outputWorkspace_.reset();
    std::error_code ec;
    // The error code form does not throw: a workspace that cannot be removed leaves the run's
    // result as it is.
    std::filesystem::remove_all(createdWorkspace_, ec);
}

void GPNetCDFDSGToFeatureClassBase::RemoveCreated(std::shared_ptr<features::FeatureClass>& output) {
    if (!output) return;
    // All three are read before the reset, after which the output can no longer be asked; the
    // reset comes before the deletion so that this reference does not hold the dataset.
    const std::string name = output->Name();
    const std::string path = output->Path();
    auto workspace = output->Workspace();
    output.reset();
    try {
        workspace->DeleteDataset(name);
    } catch (const features::FeatureError& e) {
        ReportOutputError(std::string("the unfinished output ") + path + " cannot be removed: " + e.what());
    }
}

bool GPNetCDFDSGToFeatureClassBase::WantsTable(IArray* values) {
    // The tool must have a table parameter, there must be fields to put in the table, and the
    // parameter must hold a path; otherwise the run makes the feature class alone.
    return indexes_.derivedTable >= 0 && tableFields_.Count() > 0 &&
           !ValueText(values, indexes_.derivedTable).IsEmpty();
}

BString GPNetCDFDSGToFeatureClassBase::ValueText(IArray* values, LONG index) {
    ComPtr<IGPValue> value;
    BString text;
    VARIANT_BOOL empty = VARIANT_TRUE;
    // The tests run from left to right, each relying on those before; a missing parameter, an
    // empty value and a failed call all give an empty text.
    if (index < 0 || UnpackGPValue(values, index, value.Put()) != S_OK || !value ||
        FAILED(value->IsEmpty(&empty)) || empty != VARIANT_FALSE || FAILED(value->GetAsText(&text)))
        return BString();
    return text;
}

std::shared_ptr<features::FeatureClass> GPNetCDFDSGToFeatureClassBase::CreateTableOutput(IArray* values) {
    const BString path = ValueText(values, indexes_.derivedTable);
    const features::DatasetPath parts = features::SplitDatasetPath(path.Utf8());
    try {
        // The feature class's workspace, open already: a GeoPackage is written through one connection.
        auto workspace = outputWorkspace_ && outputWorkspace_->Path() == parts.workspace
                             ? outputWorkspace_
                             : features::FeatureWorkspace::OpenForWriting(parts.workspace);
        return workspace->CreateTable(parts.name, tableFields_);
    } catch (const features::FeatureError& e) {
        // Two messages: that the output was not made, then why. The null result makes ExecuteRun
        // remove the feature class.
        GPMessageService::Add(GPMessageError, vorn::kMsgOutputNotCreated, nullptr, nullptr, messages_.Get());
        ReportOutputError(e.what());
        return nullptr;
    }
}

HRESULT GPNetCDFDSGToFeatureClassBase::WriteOutputs(IArray* values, features::FeatureClass& featureClass,
                                                    features::FeatureClass* table) {
    ComPtr<IGPValue> extentValue;
    ComPtr<IExtentValue> extent;
    // The extent is optional: a tool without that parameter, or a value that cannot be unpacked or
    // is no extent, passes null to WriteFeatures.
    if (indexes_.analysisExtent >= 0 &&
        UnpackGPValue(values, indexes_.analysisExtent, extentValue.Put()) == S_OK)
        extent = ComPtr<IExtentValue>::QueryFrom(extentValue);
    try {
        // The scope ends before a handler below runs, so the bracket is closed by the time an
        // error is reported.
        DsgWorkspaceScope scope(workspace_);
        return WriteFeatures(extent.Get(), featureClass, table);
    } catch (long hr) {
        // A thrown long is taken as a result code and returned without a message being added here.
        return hr;
    } catch (...) {
        ReportOutputError(featureClass.Path() + ": " + CaughtText());
        return E_FAIL;
    }
}

// An existing output goes only with the overwrite setting; without it the run stops before anything is made.
HRESULT GPNetCDFDSGToFeatureClassBase::RemoveExistingOutput(IArray* values, LONG index) {
    BString path;
    // No path means nothing to remove; for the feature class, CreateOutput reports the missing
    // path.
    if (!GetBSTRValue(values, index, &path) || path.IsEmpty()) return S_OK;
    if (!features::FeatureWorkspace::DatasetExists(path.Utf8())) return S_OK;
    if (overwriteOutputs_ != VARIANT_TRUE) {
        GPMessageService::Add(GPMessageError, vorn::kMsgOutputExists, path, nullptr, messages_.Get());
        return E_FAIL;
    }
    try {
        features::FeatureWorkspace::DeleteDatasetAt(path.Utf8());
    } catch (const features::FeatureError& e) {
        ReportOutputError(e.what());
        return E_FAIL;
    }
    return S_OK;
}

std::shared_ptr<features::FeatureClass> GPNetCDFDSGToFeatureClassBase::CreateOutput(IArray* values,
                                                                                    LONG index) {
    ComPtr<IGPValue> value;
    BString path;
    if (UnpackGPValue(values, index, value.Put()) != S_OK || !value || FAILED(value->GetAsText(&path)) ||
        path.IsEmpty()) {
        GPMessageService::Add(GPMessageError, vorn::kMsgOutputNotCreated, nullptr, nullptr, messages_.Get());
        return nullptr;
    }
    ComPtr<IUnknown> holder;
    ComPtr<IFields> template_;
    // A plain pointer got from template_, which therefore stays in scope until the feature class
    // is created.
    const features::Fields* fields = nullptr;
    if (auto featureClass = ComPtr<IFeatureClassValue>::QueryFrom(value))
        if (SUCCEEDED(featureClass->GetFields(holder.Put())) && holder)
            template_ = ComPtr<IFields>::QueryFrom(holder);
    if (!template_ || FAILED(template_->GetFields(&fields)) || fields == nullptr) {
        GPMessageService::Add(GPMessageError, vorn::kMsgOutputNotCreated, nullptr, nullptr, messages_.Get());
        return nullptr;
    }
    const features::DatasetPath parts = features::SplitDatasetPath(path.Utf8());
    try {
        std::error_code ec;
        // Asked before the open, since that can create the workspace; afterwards it would exist in
        // both cases and RemoveCreatedWorkspace could not tell one made by this run from an older
        // one.
        createdWorkspace_ = std::filesystem::exists(parts.workspace, ec) ? std::string() : parts.workspace;
        outputWorkspace_ = features::FeatureWorkspace::OpenForWriting(parts.workspace);
        return outputWorkspace_->CreateFeatureClass(parts.name, *fields);
    } catch (const features::FeatureError& e) {
        GPMessageService::Add(GPMessageError, vorn::kMsgOutputNotCreated, nullptr, nullptr, messages_.Get());
        ReportOutputError(e.what());
        return nullptr;
    }
}

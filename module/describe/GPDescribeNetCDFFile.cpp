#include "module/describe/GPDescribeNetCDFFile.h"

#include <malloc.h>

#include <algorithm>
#include <new>
#include <optional>
#include <string_view>

#include "module/describe/FailureText.h"
#include "module/describe/NetCDFFileDescription.h"
#include "module/resources/ModuleStringTable.h"
#include "module/toolkit/MessageNumbers.h"
#include "module/toolkit/ParameterTable.h"
#include "module/toolkit/ToolValidation.h"
#include "platform/com/ComPtr.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String816.h"

namespace {

using Tool = GPDescribeNetCDFFile;

HRESULT BuildParameters(IArray** parameters) {
    return BuildToolParameters(
        {
            {.name = u"in_netCDF_file",
             .label = vorn::kStrInputNetCDFFile,
             .dataType = CLSID_FileDataType,
             .value = CLSID_FileValue,
             .extensions = {u"nc", u"nc4"}},
            {.name = u"out_file",
             .label = vorn::kStrOutputDescriptionFile,
             .direction = GPParameterDirectionOutput,
             .kind = GPParameterTypeOptional,
             .dataType = CLSID_FileDataType,
             .value = CLSID_FileValue,
             .extensions = {u"txt", u"cdl", u"md"}},
        },
        parameters);
}

bool EndsWith(const std::string& text, std::string_view ending) {
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// The "out_file" text when its last bytes are exactly one of the endings (letter case counts), else empty.
BString OutputPathEndingIn(IArray* values, std::initializer_list<std::string_view> endings) {
    BString text = GPDescribeNetCDFFile::GetParameterValueAsText(values, Tool::kOutFile);
    if (text.IsEmpty()) return {};
    const std::string narrow = String816Helper::convert(text.View());
    for (std::string_view ending : endings) {
        if (EndsWith(narrow, ending)) return text;
    }
    return {};
}

bool HasError(IGPMessages* messages, LONG index) {
    ComPtr<IGPMessage> message;
    LONG level = 0;
    return messages->GetParameterMessage(index, message.Put()) == S_OK && message &&
           SUCCEEDED(message->GetType(&level)) && level >= GPMessageError;
}

// A description file is written only for names that end exactly in ".md", ".txt" or ".cdl"; any other name
// (".MD" among them) would give no file at all, so it is refused here rather than ignored.
HRESULT CheckOutputEnding(IArray* values, IGPMessageService* service, IGPMessages* messages) {
    const BString out = GPDescribeNetCDFFile::GetParameterValueAsText(values, Tool::kOutFile);
    if (out.IsEmpty() || HasError(messages, Tool::kOutFile)) return S_OK;
    if (!GPDescribeNetCDFFile::GetMarkdownOutputPath(values).IsEmpty()) return S_OK;
    if (!GPDescribeNetCDFFile::GetTextOutputPath(values).IsEmpty()) return S_OK;
    const std::u16string text =
        u"out_file: " + out.Str() +
        u" must end in \".md\" (markdown) or in \".txt\" or \".cdl\" (CDL-like text), in "
        u"lower case.";
    return service->AddParameterMessage(GPMessageError, vorn::kMsgToolText, text.c_str(), Tool::kOutFile,
                                        messages);
}

// Counts the variables described on the tracker's progressor; false once the run is cancelled.
NetCDFFileDescription::ProgressCheck ProgressCheck(ITrackCancel* trackCancel) {
    ComPtr<IStepProgressor> progressor;
    if (trackCancel == nullptr) return {};
    trackCancel->GetProgressor(progressor.Put());
    return [trackCancel, progressor](std::int64_t done, std::int64_t total) {
        if (progressor) {
            constexpr std::int64_t kMaxRange = 1 << 20;
            const std::int64_t range = std::min(std::max<std::int64_t>(total, 1), kMaxRange);
            if (done == 0) {
                progressor->PutMaxRange(static_cast<LONG>(range));
                progressor->PutMessage(u"Describing variables");
            }
            progressor->PutPosition(static_cast<LONG>(done * range / std::max<std::int64_t>(total, 1)));
        }
        VARIANT_BOOL goOn = VARIANT_TRUE;
        return FAILED(trackCancel->Continue(&goOn)) || goOn != VARIANT_FALSE;
    };
}

HRESULT AddText(IGPMessageService* service, IGPMessages* messages, LONG level, const std::u16string& text) {
    return service->AddMessageWithTexts(level, vorn::kMsgToolText, text.c_str(), nullptr, messages);
}

// The table messages, then the description file that the output path asks for.
HRESULT WriteDescription(const NetCDFFileDescription& description, const BString& markdownPath,
                         const BString& textPath, ITrackCancel* trackCancel, IGPMessageService* service,
                         IGPMessages* messages) {
    try {
        HRESULT added = S_OK;
        description.WriteMessages([&](const std::u16string& text) {
            if (SUCCEEDED(added)) added = AddText(service, messages, GPMessageInformative, text);
        });
        if (FAILED(added)) return added;
        if (!markdownPath.IsEmpty()) description.WriteMarkdownFile(markdownPath.Str());
        if (!textPath.IsEmpty()) description.WriteCdlFile(textPath.Str());
        return S_OK;
    } catch (const DescriptionCancelled&) {
        GPDescribeNetCDFFile::CheckTrackCancel(trackCancel, messages);
        return E_ABORT;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::exception& e) {
        AddText(service, messages, GPMessageError,
                u"The description file was not written: " + FailureText(e));
    }
    return E_FAIL;
}
}  // namespace

GPDescribeNetCDFFile::GPDescribeNetCDFFile(IUnknown* outer) : vorn::ToolBase<GPDescribeNetCDFFile>(outer) {}

GPDescribeNetCDFFile::~GPDescribeNetCDFFile() = default;

HRESULT GPDescribeNetCDFFile::get_ParameterInfo(IArray** parameters) {
    return BuildParameters(parameters);
}

// Warns when the input is a space time cube. A file that cannot be read is no concern of validation; the
// open refuses a FIFO or device before reading it.
HRESULT GPDescribeNetCDFFile::CheckCubeFile(IArray* values, IGPMessageService* service,
                                            IGPMessages* messages) {
    const BString input = GetParameterValueAsText(values, Tool::kInNetCDFFile);
    if (input.IsEmpty()) return S_OK;
    input_.Refresh(String816Helper::convert(input.View()));
    return input_.IsCube() ? service->AddMessage(GPMessageWarning, vorn::kMsgSpaceTimeCube, messages) : S_OK;
}

HRESULT GPDescribeNetCDFFile::Validate(IArray* values, VARIANT_BOOL updateValues,
                                       IGPEnvironmentManager* environment, IGPMessages** messages) {
    return InToolValidation(*this, messages, [&](IArray* parameters, IGPUtilities* utilities) {
        ComPtr<IGPMessages> list;
        ComPtr<IGPMessageService> service;
        HRESULT hr =
            utilities->InternalValidate(parameters, values, updateValues, 1, environment, list.Put());
        if (SUCCEEDED(hr) && !list) hr = E_FAIL;
        if (SUCCEEDED(hr)) hr = AfCreateInstance(CLSID_GPMessageService, service.Put());
        if (SUCCEEDED(hr)) hr = CheckOutputEnding(values, service.Get(), list.Get());
        if (SUCCEEDED(hr)) hr = CheckCubeFile(values, service.Get(), list.Get());
        if (FAILED(hr)) return hr;
        *messages = list.Detach();
        return S_OK;
    });
}

HRESULT GPDescribeNetCDFFile::Execute(IArray* values, ITrackCancel* trackCancel,
                                      IGPEnvironmentManager* environment, IGPMessages* messages) {
    HRESULT hr = DialogStartup(trackCancel, FunctionPart(), messages);
    if (FAILED(hr)) return hr;
    if (messages == nullptr) return E_POINTER;

    ComPtr<IGPMessages> validation;
    hr = Validate(values, VARIANT_FALSE, environment, validation.Put());
    if (validation) {
        const HRESULT appended = messages->AddMessages(validation.Get());
        if (SUCCEEDED(hr)) hr = appended;
    }
    if (FAILED(hr)) return hr;
    // The validation's errors (a missing input, an output that may not be replaced, a bad file name) stop the
    // run: going on would report success for a description that was never made.
    LONG severity = 0;
    if (validation && SUCCEEDED(validation->GetMaxSeverity(&severity)) && severity >= GPMessageError)
        return E_FAIL;
    return Describe(values, trackCancel, messages);
}

HRESULT GPDescribeNetCDFFile::Describe(IArray* values, ITrackCancel* trackCancel, IGPMessages* messages) {
    ComPtr<IGPMessageService> service;
    HRESULT hr = AfCreateInstance(CLSID_GPMessageService, service.Put());
    if (FAILED(hr)) return hr;
    const BString input = GetParameterValueAsText(values, Tool::kInNetCDFFile);
    const BString markdownPath = GetMarkdownOutputPath(values);
    const BString textPath = GetTextOutputPath(values);
    // The validation's open of the input serves, unless the file has changed since; it is closed once read.
    std::optional<NetCDFFileDescription> description;
    std::string openError;
    try {
        input_.Refresh(String816Helper::convert(input.View()));
        if (input_.IsOpen())
            description.emplace(input.Str(), input_.Handle());
        else
            openError = input_.OpenError();
    } catch (const std::bad_alloc&) {
        input_.Release();
        return E_OUTOFMEMORY;
    } catch (const std::exception& e) {
        input_.Release();
        AddText(service.Get(), messages, GPMessageInformative, MakeFileTitle(input.Str()));
        // The result is E_FAIL whether or not the error could be added.
        AddText(service.Get(), messages, GPMessageError,
                u"Cannot read \"" + input.Str() + u"\" to describe it: " + FailureText(e));
        return E_FAIL;
    }
    input_.Release();
    // What NetCDF-C or the kept header held of the file lies in whole pages between the model's allocations;
    // handing them back now keeps them from adding to the peak that the outputs reach.
    malloc_trim(0);
    if (!description) {
        AddText(service.Get(), messages, GPMessageInformative, MakeFileTitle(input.Str()));
        AddText(service.Get(), messages, GPMessageError,
                u"Cannot open \"" + input.Str() + u"\" as a NetCDF file: " + String816(openError).Str());
        return E_FAIL;
    }
    description->SetProgressCheck(ProgressCheck(trackCancel));
    return WriteDescription(*description, markdownPath, textPath, trackCancel, service.Get(), messages);
}

BString GPDescribeNetCDFFile::GetParameterValueAsText(IArray* values, LONG index) {
    if (values == nullptr) return {};
    LONG count = 0;
    if (FAILED(values->GetCount(&count)) || index < 0 || index >= count) return {};
    ComPtr<IUnknown> element;
    if (FAILED(values->GetElement(index, element.Put())) || !element) return {};
    ComPtr<IGPUtilities> utilities;
    ComPtr<IGPValue> value;
    if (FAILED(AfCreateInstance(CLSID_GPUtilities, utilities.Put()))) return {};
    if (FAILED(utilities->UnpackParameterValue(element.Get(), value.Put())) || !value) return {};
    BString text;
    if (FAILED(value->GetAsText(&text))) return {};
    return text;
}

BString GPDescribeNetCDFFile::GetMarkdownOutputPath(IArray* values) {
    return OutputPathEndingIn(values, {".md"});
}

BString GPDescribeNetCDFFile::GetTextOutputPath(IArray* values) {
    return OutputPathEndingIn(values, {".txt", ".cdl"});
}

#include "cli/Commands.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <set>
#include <tuple>

#include "cli/HelpCommand.h"
#include "cli/InterruptCancel.h"
#include "cli/MapDocumentLink.h"
#include "cli/MessageReport.h"
#include "cli/ParameterChoices.h"
#include "cli/ToolParameters.h"
#include "nlohmann/json.hpp"
#include "platform/carto/LayerPicture.h"
#include "platform/carto/MapDocumentCommands.h"
#include "platform/com/IErrorInfo.h"
#include "platform/com/ReplacingFileWriter.h"
#include "platform/features/PngPicture.h"
#include "platform/gp/GPMessageNumbers.h"
#include "platform/gp/GpIds.h"
#include "platform/gp/IGPEnvironment.h"
#include "platform/gp/IGPValue.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String.h"

namespace ncgp {

namespace {

struct ToolInfo {
    const ToolEntry* entry = nullptr;
    ComPtr<IGPFunction> tool;
    std::string name;
    std::string displayName;
    std::string failure;  // why the tool could not be created; empty when it was
};

void Fail(const std::string& text) {
    std::cerr << "ncgp: " << text << "\n";
}

std::string ToolText(IGPFunction* tool, HRESULT (IGPFunction::*getter)(BSTR*)) {
    BString text;
    if (FAILED((tool->*getter)(&text))) return {};
    return text.Utf8();
}

// Why creating a tool failed: the error information the tool left, else the result code.
std::string CreationFailure(HRESULT hr) {
    std::string reason;
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.Put()) == S_OK && info) {
        BString description;
        if (SUCCEEDED(info->GetDescription(&description))) reason = description.Utf8();
    }
    return reason.empty() ? HResultText(hr) : reason + " (" + HResultText(hr) + ")";
}

std::string CreationError(const ToolEntry& entry, const std::string& failure) {
    return "cannot create the tool " + entry.className + ": " + failure;
}

// A tool's name as its registration gives it: the class name without the "GP" in front.
std::string RegisteredToolName(const ToolEntry& entry) {
    return entry.className.rfind("GP", 0) == 0 ? entry.className.substr(2) : entry.className;
}

// Every tool of the catalogue, sorted by tool name; a tool that cannot be created has its class name (without
// the "GP" in front) and the reason in `failure`.
std::vector<ToolInfo> CreateTools(const ToolCatalog& catalog) {
    std::vector<ToolInfo> tools;
    for (const ToolEntry& entry : catalog.Entries()) {
        ToolInfo info;
        info.entry = &entry;
        const HRESULT hr = catalog.CreateTool(entry, &info.tool);
        if (FAILED(hr)) {
            info.failure = CreationFailure(hr);
            info.name = RegisteredToolName(entry);
            tools.push_back(std::move(info));
            continue;
        }
        info.name = ToolText(info.tool.Get(), &IGPFunction::get_Name);
        info.displayName = ToolText(info.tool.Get(), &IGPFunction::get_DisplayName);
        if (info.name.empty()) info.name = entry.className;
        tools.push_back(std::move(info));
    }
    std::sort(tools.begin(), tools.end(),
              [](const ToolInfo& a, const ToolInfo& b) { return a.name < b.name; });
    return tools;
}

// The tool named by its tool name or class name (without regard to case). The registered class name is the
// tool name with "GP" in front, so only that class is created; failing that, every tool is asked its name.
enum class Lookup { Found, NotFound, NotCreated };

Lookup FindTool(const ToolCatalog& catalog, const std::string& wanted, ToolInfo* found) {
    const String key(wanted);
    const String className("GP" + wanted);
    for (const ToolEntry& entry : catalog.Entries()) {
        const String registered(entry.className);
        if (registered.CompareNoCase(key.View()) != 0 && registered.CompareNoCase(className.View()) != 0)
            continue;
        ToolInfo info;
        info.entry = &entry;
        const HRESULT hr = catalog.CreateTool(entry, &info.tool);
        if (FAILED(hr)) {
            Fail(CreationError(entry, CreationFailure(hr)));
            return Lookup::NotCreated;
        }
        info.name = ToolText(info.tool.Get(), &IGPFunction::get_Name);
        info.displayName = ToolText(info.tool.Get(), &IGPFunction::get_DisplayName);
        *found = std::move(info);
        return Lookup::Found;
    }
    for (ToolInfo& info : CreateTools(catalog)) {
        if (key.CompareNoCase(String(info.name).View()) != 0) continue;
        if (!info.tool) {
            Fail(CreationError(*info.entry, info.failure));
            return Lookup::NotCreated;
        }
        *found = std::move(info);
        return Lookup::Found;
    }
    return Lookup::NotFound;
}

int UnknownTool(const std::string& name) {
    Fail("no tool named \"" + name + "\"; \"ncgp list\" shows the tools");
    return kExitUsage;
}

bool TakeToolArgument(const CommandLine& line, ToolInfo* info, const ToolCatalog& catalog, int* status) {
    if (line.arguments.empty()) {
        Fail("\"" + line.command + "\" needs a tool name");
        *status = kExitUsage;
        return false;
    }
    switch (FindTool(catalog, line.arguments[0], info)) {
        case Lookup::Found:
            return true;
        case Lookup::NotFound:
            *status = UnknownTool(line.arguments[0]);
            return false;
        case Lookup::NotCreated:
            break;
    }
    *status = kExitFailure;
    return false;
}

ComPtr<IGPEnvironmentManager> MakeEnvironment(const CommandLine& line, std::string* error) {
    ComPtr<IGPEnvironmentManager> environment;
    if (FAILED(AfCreateInstance(CLSID_GPEnvironmentManager, environment.Put()))) {
        *error = "cannot create the environment";
        return {};
    }
    for (const auto& [name, value] : line.environment) {
        const BString wideName(String(name).View());
        const BString wideValue(String(value).View());
        if (FAILED(environment->PutEnvironmentText(wideName.Get(), wideValue.Get()))) {
            *error = "unknown environment \"" + name + "\" or a value it does not take: \"" + value + "\"";
            return {};
        }
    }
    if (line.overwrite) environment->PutOverwriteOutputs(VARIANT_TRUE);
    return environment;
}

// A message by what it says; a tool may carry a message of its validation into its run.
using MessageKey = std::tuple<LONG, LONG, std::string>;
// Looked up by a key of references, so that a large message is not copied to be looked up.
using PrintedMessages = std::set<MessageKey, std::less<>>;

MessageKey KeyOf(const MessageLine& line) {
    return {line.level, line.number, line.text};
}

// The choices of a parameter whose error is about a value not among them; none when the message names them
// itself, as the framework's own refusal does.
std::vector<std::string> RefusedChoices(const MessageLine& line, const ToolParameters& parameters,
                                        LONG index) {
    if (line.level < kErrorLevel || line.number == GPMsgNotInDomain || index >= parameters.Count()) return {};
    return ChoicesMissed(parameters.At(index));
}

// Prints the validation's parameter messages that say something, keeping in `printed` what it printed; true
// when one is an error.
bool ReportValidation(IGPMessages* messages, const ToolParameters& parameters, bool json, nlohmann::json* out,
                      PrintedMessages* printed) {
    bool error = false;
    LONG count = 0;
    if (messages != nullptr) messages->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IGPMessage> message;
        if (FAILED(messages->GetMessage(i, message.Put())) || !message) continue;
        const MessageLine line = ReadMessage(message.Get());
        if (line.level == 0 && line.text.empty()) continue;
        error = error || line.level >= kErrorLevel;
        const std::string parameter = i < parameters.Count() ? parameters.Name(i) : std::string();
        const std::vector<std::string> choices = RefusedChoices(line, parameters, i);
        if (json) {
            out->push_back(MessageJson(line, parameter));
            if (!choices.empty()) out->back()["choices"] = choices;
        } else {
            std::cout << FormatMessageLine(line, parameter) << "\n";
            if (!choices.empty()) std::cout << "  choices: " << JoinChoices(choices) << "\n";
            printed->insert(KeyOf(line));
        }
    }
    return error;
}

// Prints the run's messages; on the terminal, one that validation printed already is left out. The JSON
// report keeps both lists whole.
bool ReportExecution(IGPMessages* messages, bool json, nlohmann::json* out, const PrintedMessages& printed) {
    bool error = false;
    LONG count = 0;
    messages->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IGPMessage> message;
        if (FAILED(messages->GetMessage(i, message.Put())) || !message) continue;
        const MessageLine line = ReadMessage(message.Get());
        error = error || line.level >= kErrorLevel;
        if (json) {
            out->push_back(MessageJson(line));
        } else if (printed.find(std::forward_as_tuple(line.level, line.number, line.text)) == printed.end()) {
            WriteMessageLine(std::cout, line);
        }
    }
    return error;
}

// Progress on stderr, one line per change of whole percent or message. Off a terminal a step is shown only
// once it has run a second, so that quick runs print nothing.
struct ProgressPrinter {
    using Clock = std::chrono::steady_clock;
    bool terminal = isatty(STDERR_FILENO) == 1;
    Clock::time_point stepStart = Clock::now();
    std::u16string stepMessage;
    LONG lastPercent = -1;
    std::u16string lastMessage;

    static void Print(void* context, LONG position, LONG minimum, LONG maximum, const OLECHAR* message) {
        auto* self = static_cast<ProgressPrinter*>(context);
        const LONG span = maximum - minimum;
        const LONG percent = span > 0 ? static_cast<LONG>(100.0 * (position - minimum) / span) : -1;
        const std::u16string text = message != nullptr ? message : u"";
        if (text != self->stepMessage || position == minimum) {
            self->stepMessage = text;
            self->stepStart = Clock::now();
        }
        if (!self->terminal && Clock::now() - self->stepStart < std::chrono::seconds(1)) return;
        if (percent == self->lastPercent && text == self->lastMessage) return;
        self->lastPercent = percent;
        self->lastMessage = text;
        std::string line = "progress:";
        if (percent >= 0) line += " " + std::to_string(percent) + "%";
        if (!text.empty()) line += " " + String(text).Utf8();
        std::cerr << line << "\n";
    }
};

ComPtr<ITrackCancel> MakeTracker(ProgressPrinter* printer) {
    ComPtr<ITrackCancel> tracker;
    if (FAILED(AfCreateInstance(CLSID_TrackCancel, tracker.Put()))) return {};
    if (auto control = ComPtr<ITrackCancelControl>::QueryFrom(tracker)) {
        control->SetProgressCallback(&ProgressPrinter::Print, printer);
    }
    return tracker;
}

int Execute(IGPFunction* tool, const ToolParameters& parameters, IGPEnvironmentManager* environment,
            bool json, nlohmann::json* report, const PrintedMessages& printed) {
    ComPtr<IGPMessages> messages;
    if (FAILED(AfCreateInstance(CLSID_GPMessages, messages.Put()))) {
        Fail("cannot create the message list");
        return kExitFailure;
    }
    ProgressPrinter printer;
    ComPtr<ITrackCancel> tracker = MakeTracker(&printer);
    if (!tracker) {
        Fail("cannot create the cancel tracker");
        return kExitFailure;
    }
    HRESULT hr = S_OK;
    {
        InterruptCancel interrupt(tracker.Get(), RemoveLiveTemporaries);
        hr = tool->Execute(parameters.Array(), tracker.Get(), environment, messages.Get());
    }
    nlohmann::json lines = nlohmann::json::array();
    const bool error = ReportExecution(messages.Get(), json, &lines, printed);
    if (json) {
        (*report)["messages"] = lines;
        (*report)["result"] = HResultText(hr);
    }
    if (FAILED(hr)) {
        Fail(hr == E_ABORT ? "cancelled" : "the tool failed (" + HResultText(hr) + ")");
        return kExitFailure;
    }
    return error ? kExitFailure : kExitSuccess;
}

// Outputs written to the memory workspace are gone when ncgp ends; a user should not look for them.
void NoteMemoryOutputs(const ToolParameters& parameters) {
    for (LONG i = 0; i < parameters.Count(); ++i) {
        LONG direction = GPParameterDirectionInput;
        ComPtr<IGPValue> value;
        BString text;
        if (FAILED(parameters.At(i)->GetDirection(&direction)) || direction != GPParameterDirectionOutput ||
            FAILED(parameters.At(i)->GetValue(value.Put())) || !value || FAILED(value->GetAsText(&text)))
            continue;
        const std::string path = text.Utf8();
        const size_t slash = path.find('/');
        const std::string workspace = path.substr(0, slash);
        if (slash == std::string::npos ||
            (strcasecmp(workspace.c_str(), "in_memory") != 0 && strcasecmp(workspace.c_str(), "memory") != 0))
            continue;
        std::cerr << "ncgp: " << path << " is in the memory workspace, which ends with this run\n";
    }
}

// Parameters whose value is empty, by index.
std::vector<bool> EmptyValues(const ToolParameters& parameters) {
    std::vector<bool> empty;
    for (LONG i = 0; i < parameters.Count(); ++i) {
        ComPtr<IGPValue> value;
        VARIANT_BOOL isEmpty = VARIANT_TRUE;
        if (SUCCEEDED(parameters.At(i)->GetValue(value.Put())) && value) value->IsEmpty(&isEmpty);
        empty.push_back(isEmpty != VARIANT_FALSE);
    }
    return empty;
}

// Validation with update on, as a desktop host validates after each change. When the tool fills in a value
// the user left empty (a default output name), the tool is asked once more, so that the messages judge the
// values the run will execute with rather than the empty ones.
HRESULT Validate(IGPFunction* tool, const ToolParameters& parameters, IGPEnvironmentManager* environment,
                 ComPtr<IGPMessages>* messages) {
    const std::vector<bool> emptyBefore = EmptyValues(parameters);
    HRESULT hr = tool->Validate(parameters.Array(), VARIANT_TRUE, environment, messages->Put());
    if (FAILED(hr) || EmptyValues(parameters) == emptyBefore) return hr;
    return tool->Validate(parameters.Array(), VARIANT_TRUE, environment, messages->Put());
}

void PrintJson(const nlohmann::json& value) {
    std::cout << value.dump(2) << "\n";
}

// The tool's parameters with the command line's values, and the environment (with the map document's names)
// they are judged in. kExitSuccess, or the exit status of what went wrong, which is printed.
int PrepareValues(const CommandLine& line, const ToolInfo& info, const MapDocumentLink& map,
                  ToolParameters* parameters, ComPtr<IGPEnvironmentManager>* environment) {
    std::string error;
    if (!parameters->Load(info.tool.Get(), &error)) {
        Fail(info.name + ": " + error);
        return kExitFailure;
    }
    if (!parameters->Assign({line.arguments.begin() + 1, line.arguments.end()}, &error)) {
        Fail(info.name + ": " + error);
        return kExitUsage;
    }
    *environment = MakeEnvironment(line, &error);
    if (!*environment) {
        Fail(error);
        return kExitUsage;
    }
    if (!map.AddNamesTo(environment->Get(), &error) || !map.OpenLayerInputs(*parameters, &error)) {
        Fail(info.name + ": " + error);
        return kExitFailure;
    }
    return kExitSuccess;
}

// `help TOOL name=value...`: the parameters as validation of the values leaves them, then its messages.
int HelpWithValues(const CommandLine& line, const ToolInfo& info) {
    ToolParameters parameters;
    ComPtr<IGPEnvironmentManager> environment;
    const MapDocumentLink map(line.mapFile);
    const int status = PrepareValues(line, info, map, &parameters, &environment);
    if (status != kExitSuccess) return status;
    ComPtr<IGPMessages> validation;
    const HRESULT validated = Validate(info.tool.Get(), parameters, environment.Get(), &validation);
    if (FAILED(validated)) {
        Fail(info.name + ": validation failed (" + HResultText(validated) + ")");
        return kExitFailure;
    }
    nlohmann::json messages = nlohmann::json::array();
    PrintedMessages printed;
    bool invalid = false;
    if (line.json) {
        invalid = ReportValidation(validation.Get(), parameters, true, &messages, &printed);
        PrintJson({{"name", info.name},
                   {"displayName", info.displayName},
                   {"parameters", ParameterHelpJson(parameters, true)},
                   {"validation", messages}});
    } else {
        std::cout << info.name << " (" << info.displayName << ")\n";
        PrintParameterHelp(parameters, true);
        std::cout << "\n";
        invalid = ReportValidation(validation.Get(), parameters, false, &messages, &printed);
    }
    return invalid ? kExitFailure : kExitSuccess;
}

}  // namespace

// The names come from the registry, which the catalogue checked to hold this module's registration: a class
// is registered as "GP" and its tool name, and a tool's display name is its name (the framework's tool base
// gives both). Nothing is loaded or created, so that listing costs what reading the registry costs.
int ListTools(const CommandLine& line, const ToolCatalog& catalog, const ToolModule& module) {
    std::vector<std::string> names;
    for (const ToolEntry& entry : catalog.Entries()) {
        if (entry.serverPath == module.Path()) names.push_back(RegisteredToolName(entry));
    }
    std::sort(names.begin(), names.end());
    if (line.json) {
        nlohmann::json list = nlohmann::json::array();
        for (const std::string& name : names) list.push_back({{"name", name}, {"displayName", name}});
        PrintJson(list);
        return kExitSuccess;
    }
    std::size_t width = 0;
    for (const std::string& name : names) width = std::max(width, name.size());
    for (const std::string& name : names)
        std::cout << name << std::string(width - name.size() + 2, ' ') << name << "\n";
    return kExitSuccess;
}

int HelpTool(const CommandLine& line, const ToolCatalog& catalog) {
    ToolInfo info;
    int status = kExitSuccess;
    if (!TakeToolArgument(line, &info, catalog, &status)) return status;
    if (line.arguments.size() > 1) return HelpWithValues(line, info);
    // The tool is named even when it cannot tell its parameters.
    if (!line.json) std::cout << info.name << " (" << info.displayName << ")\n";
    ToolParameters parameters;
    std::string error;
    if (!parameters.Load(info.tool.Get(), &error)) {
        Fail(info.name + ": " + error);
        return kExitFailure;
    }
    if (line.json) {
        PrintJson({{"name", info.name},
                   {"displayName", info.displayName},
                   {"parameters", ParameterHelpJson(parameters, false)}});
    } else {
        PrintParameterHelp(parameters, false);
    }
    return kExitSuccess;
}

int RunTool(const CommandLine& line, const ToolCatalog& catalog) {
    ToolInfo info;
    int status = kExitSuccess;
    if (!TakeToolArgument(line, &info, catalog, &status)) return status;
    ToolParameters parameters;
    ComPtr<IGPEnvironmentManager> environment;
    const MapDocumentLink map(line.mapFile);
    status = PrepareValues(line, info, map, &parameters, &environment);
    if (status != kExitSuccess) return status;
    std::string error;
    nlohmann::json report = {{"tool", info.name}};
    ComPtr<IGPMessages> validation;
    const HRESULT validated = Validate(info.tool.Get(), parameters, environment.Get(), &validation);
    nlohmann::json validationLines = nlohmann::json::array();
    PrintedMessages printed;
    const bool invalid =
        ReportValidation(validation.Get(), parameters, line.json, &validationLines, &printed);
    report["validation"] = validationLines;
    if (FAILED(validated) || invalid) {
        if (FAILED(validated)) Fail(info.name + ": validation failed (" + HResultText(validated) + ")");
        if (line.json) PrintJson(report);
        return kExitFailure;
    }
    if (!map.CheckOutputNames(parameters, line.overwrite, &error)) {
        Fail(info.name + ": " + error);
        if (line.json) PrintJson(report);
        return kExitFailure;
    }
    status = Execute(info.tool.Get(), parameters, environment.Get(), line.json, &report, printed);
    if (status == kExitSuccess) NoteMemoryOutputs(parameters);
    if (status == kExitSuccess && !map.KeepLayerOutputs(parameters, line.overwrite, &error)) {
        Fail(info.name + ": " + error);
        status = kExitFailure;
    }
    if (line.json) PrintJson(report);
    return status;
}

int ShowLayer(const CommandLine& line) {
    if (line.arguments.size() != 1) {
        Fail(line.arguments.empty()
                 ? "\"show\" needs the name of a layer"
                 : "\"show\" takes one layer name, not " + std::to_string(line.arguments.size()));
        return kExitUsage;
    }
    if (line.mapFile.empty()) {
        Fail("\"show\" needs the map document that keeps the layer (--map FILE)");
        return kExitUsage;
    }
    std::string text;
    std::string error;
    const long rows = line.rows >= 0 ? line.rows : MapDocumentCommands::kShownRows;
    const HRESULT hr = MapDocumentCommands::ShowLayer(line.mapFile, String(line.arguments[0]).View(),
                                                      line.json, rows, &text, &error);
    if (hr != S_OK) {
        Fail(error.empty() ? "cannot show the layer \"" + line.arguments[0] + "\" (" + HResultText(hr) + ")"
                           : error);
        return kExitFailure;
    }
    std::cout << text;
    if (line.pngFile.empty()) return kExitSuccess;
    LayerPicture picture;
    if (MapDocumentCommands::DrawLayer(line.mapFile, String(line.arguments[0]).View(), &picture, &error) !=
            S_OK ||
        !features::WritePngPicture(picture.rgba, picture.width, picture.height, line.pngFile, &error)) {
        Fail("show " + line.arguments[0] + " --png: " + error);
        return kExitFailure;
    }
    return kExitSuccess;
}

int AddLayer(const CommandLine& line) {
    if (line.arguments.size() < 2 || line.arguments.size() > 3) {
        Fail("\"add\" takes a layer name, a file and optionally a variable");
        return kExitUsage;
    }
    if (line.mapFile.empty()) {
        Fail("\"add\" needs the map document that is to keep the layer (--map FILE)");
        return kExitUsage;
    }
    std::string error;
    const HRESULT hr = MapDocumentCommands::AddMultidimensionalLayer(
        line.mapFile, String(line.arguments[0]).View(), line.arguments[1],
        line.arguments.size() == 3 ? line.arguments[2] : std::string(), line.overwrite, &error);
    if (FAILED(hr)) {
        Fail("add " + line.arguments[0] + ": " + (error.empty() ? HResultText(hr) : error));
        return kExitFailure;
    }
    return kExitSuccess;
}

int RegisterModule(const CommandLine& line, const ToolModule& module, bool remove) {
    // Unregistering finds nothing to remove in a registry it cannot read; that is no success.
    std::string error;
    if (!RegistryReadable(&error)) {
        Fail(error);
        return kExitFailure;
    }
    const HRESULT hr = remove ? module.UnregisterServer() : module.RegisterServer();
    const std::string what = remove ? "unregistered" : "registered";
    if (line.json) {
        PrintJson({{"module", module.Path()}, {"action", what}, {"result", HResultText(hr)}});
    } else if (SUCCEEDED(hr)) {
        std::cout << what << " " << module.Path() << "\n";
    }
    if (FAILED(hr)) {
        Fail(RegistrationFailure(remove, hr));
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace ncgp

/*
 * Connects a run's parameters with the layers of a map document, through calls to
 * MapDocumentCommands that are given path_, the object's only state. Inputs are matched by their
 * text and get the opened layer value in its place, while outputs are first checked for name
 * clashes and later collected and kept. Parameters are picked by direction and data type, or for
 * keeping by whether their value really holds a layer. The methods that can fail return false and
 * fill the error text, and an empty path turns them into successes that leave the document alone.
 */
#include "cli/MapDocumentLink.h"

#include <iostream>
#include <vector>

#include "platform/carto/MapDocumentCommands.h"
#include "platform/gp/IGPDataElementValue.h"
#include "platform/gp/IGPDataType.h"
#include "platform/gp/IGPValue.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/String.h"

namespace ncgp {

namespace {

// The match is exact and case-sensitive, so a data type with any other name is not treated as a
// layer type.
bool IsLayerTypeName(std::u16string_view name) {
    return name == u"Raster Layer" || name == u"Layer" || name == u"Table View" || name == u"Feature Layer";
}

// The result starts as input, so a parameter that does not report its direction is handled as one.
LONG Direction(IGPParameter* parameter) {
    LONG direction = GPParameterDirectionInput;
    parameter->GetDirection(&direction);
    return direction;
}

// A derived output is a kept input that the run changed (a re-sliced layer), not a new layer.
bool IsDerived(IGPParameter* parameter) {
    // Starting from required means an unreported type counts as not derived, and the output then
    // goes through the name check as a new layer.
    LONG kind = GPParameterTypeRequired;
    parameter->GetParameterType(&kind);
    return kind == GPParameterTypeDerived;
}

// The layer an output parameter's value holds, or null.
ComPtr<IUnknown> OutputLayer(IGPParameter* parameter) {
    ComPtr<IGPValue> value;
    if (FAILED(parameter->GetValue(value.Put())) || !value) return {};
    ComPtr<IUnknown> layer;
    if (auto output = ComPtr<IGPLayerOutputValue>::QueryFrom(value))
        output->GetLayer(layer.Put());
    else if (auto view = ComPtr<IGPTableViewOutputValue>::QueryFrom(value))
        view->GetTableView(layer.Put());
    // The layer is fetched only to test that there is one. What is returned is the value around
    // it, since that is what KeepOutputLayers is handed.
    return layer ? ComPtr<IUnknown>(value.Get()) : ComPtr<IUnknown>();
}

std::string ValueText(IGPParameter* parameter) {
    ComPtr<IGPValue> value;
    if (FAILED(parameter->GetValue(value.Put())) || !value) return {};
    BString text;
    value->GetAsText(&text);
    return text.Utf8();
}

}  // namespace

bool IsLayerDataType(IGPDataType* type) {
    if (type == nullptr) return false;
    // A composite is judged by its members alone, recursively, so a nested composite counts too,
    // and its own name is never compared.
    if (auto composite = ComPtr<ICompositeDataType>::QueryFrom(type)) {
        LONG count = 0;
        composite->GetCount(&count);
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IGPDataType> member;
            if (SUCCEEDED(composite->GetDataType(i, member.Put())) && IsLayerDataType(member.Get()))
                return true;
        }
        return false;
    }
    BString name;
    return SUCCEEDED(type->GetName(&name)) && IsLayerTypeName(name.View());
}

bool MapDocumentLink::AddNamesTo(IGPEnvironmentManager* environment, std::string* error) const {
    if (!Given()) return true;
    std::string reason;
    // The reason is filled by the callee and may stay empty on failure, hence the fallback wording
    // in the error.
    const HRESULT hr = MapDocumentCommands::AddLayerNamesToEnvironment(path_, environment, &reason);
    if (FAILED(hr)) {
        *error = "map document \"" + path_ + "\": " + (reason.empty() ? "cannot be read" : reason);
        return false;
    }
    return true;
}

bool MapDocumentLink::OpenLayerInputs(const ToolParameters& parameters, std::string* error) const {
    if (!Given()) return true;
    for (LONG i = 0; i < parameters.Count(); ++i) {
        IGPParameter* parameter = parameters.At(i);
        ComPtr<IGPDataType> type;
        parameter->GetDataType(type.Put());
        // Both tests matter: without the type test, a plain string input whose text happens to
        // equal a layer name would be replaced by that layer.
        if (Direction(parameter) != GPParameterDirectionInput || !IsLayerDataType(type.Get())) continue;
        const std::string name = ValueText(parameter);
        // An input without text names nothing to look up, so an omitted optional parameter passes
        // through untouched.
        if (name.empty()) continue;
        ComPtr<IGPValue> layer;
        std::string reason;
        const HRESULT hr =
            MapDocumentCommands::OpenLayerValue(path_, String(name).View(), layer.Put(), &reason);
        if (FAILED(hr)) {
            *error = "parameter " + parameters.Name(i) + ": the layer \"" + name +
                     "\" of the map document \"" + path_ + "\" cannot be opened" +
                     (reason.empty() ? "" : ": " + reason);
            return false;
        }
        // A text that names no kept layer stays as given; validation judges it.
        if (hr != S_OK || !layer) continue;
        // The layer goes in through the parameter's edit interface; a parameter that lacks it or
        // refuses the value stops the loop. Inputs replaced before that point keep their layers,
        // as nothing is rolled back.
        auto edit = ComPtr<IGPParameterEdit>::QueryFrom(parameter);
        if (!edit || FAILED(edit->PutValue(layer.Get()))) {
            *error = "parameter " + parameters.Name(i) + " does not take the layer \"" + name + "\"";
            return false;
        }
    }
    return true;
}

bool MapDocumentLink::CheckOutputNames(const ToolParameters& parameters, bool overwrite,
                                       std::string* error) const {
    // With overwriting on, a clash is no error, so the document is not even listed.
    if (!Given() || overwrite) return true;
    std::vector<std::u16string> kept;
    std::string reason;
    if (FAILED(MapDocumentCommands::ListLayers(path_, &kept, &reason))) {
        *error = "map document \"" + path_ + "\": " + (reason.empty() ? "cannot be read" : reason);
        return false;
    }
    for (LONG i = 0; i < parameters.Count(); ++i) {
        IGPParameter* parameter = parameters.At(i);
        ComPtr<IGPDataType> type;
        parameter->GetDataType(type.Put());
        // Derived outputs are skipped because they carry the name of a layer that is already kept,
        // which would otherwise be reported as a clash.
        if (Direction(parameter) != GPParameterDirectionOutput || !IsLayerDataType(type.Get()) ||
            IsDerived(parameter))
            continue;
        const String name(ValueText(parameter));
        for (const std::u16string& existing : kept) {
            // Names are compared without regard to case, so an output "Slope" clashes with a kept
            // "slope". An empty name clashes with nothing.
            if (name.IsEmpty() || name.CompareNoCase(existing) != 0) continue;
            *error = "parameter " + parameters.Name(i) + ": the map document \"" + path_ +
                     "\" already keeps a layer \"" + name.Utf8() + "\" (--overwrite replaces it)";
            return false;
        }
    }
    return true;
}

bool MapDocumentLink::KeepLayerOutputs(const ToolParameters& parameters, bool overwrite,
                                       std::string* error) const {
    // This vector owns the references, while made and changed hold bare pointers to the same
    // objects. It must outlive the KeepOutputLayers call, or those pointers would dangle.
    std::vector<ComPtr<IUnknown>> outputs;
    std::vector<IUnknown*> made, changed;
    for (LONG i = 0; i < parameters.Count(); ++i) {
        IGPParameter* parameter = parameters.At(i);
        if (Direction(parameter) != GPParameterDirectionOutput) continue;
        ComPtr<IUnknown> output = OutputLayer(parameter);
        if (!output) continue;
        (IsDerived(parameter) ? changed : made).push_back(output.Get());
        outputs.push_back(std::move(output));
    }
    // Tested before Given(), so a run without layer outputs neither prints the notice below nor
    // touches the document.
    if (outputs.empty()) return true;
    if (!Given()) {
        std::cerr << "ncgp: the layers this run made are not kept: no map document (--map FILE)\n";
        return true;
    }
    std::string reason;
    // New and changed layers go in one call but as separate lists, so that a changed layer can be
    // told from a new one that merely has the same name.
    if (FAILED(MapDocumentCommands::KeepOutputLayers(path_, made, overwrite, &reason, changed))) {
        *error = "the layers of this run cannot be kept in the map document \"" + path_ + "\"" +
                 (reason.empty() ? "" : ": " + reason);
        return false;
    }
    return true;
}

}  // namespace ncgp

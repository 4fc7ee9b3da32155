// The host tool "AddJoin": a joined layer of a feature class and a table on a key field of each.
// Arguments: the feature class (its dataset path), its key field, the table (its dataset path), its key
// field, the join type ("#" or "KEEP_ALL" keep every feature, "KEEP_COMMON" only those with a row), whether
// to index the key fields ("#", "true", "false"; the layer reads the data as they are either way) and, as an
// optional seventh, the layer's name (the feature class's name otherwise). Its output is the layer's value.

#include "platform/gp/GPHostTools.h"
#include "platform/gp/GPMessageNumbers.h"
#include "platform/gp/GPMessageService.h"
#include "platform/gp/GPText.h"
#include "platform/gp/IGPLayerFactory.h"
#include "platform/gp/IJoinedLayer.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

namespace {

HRESULT Refuse(IGPMessages* messages, const std::u16string& text) {
    GPMessageService::Add(GPMessageError, GPMsgErrorWithText, text.c_str(), nullptr, messages);
    return E_INVALIDARG;
}

// The name after the last separator, without the extension of a shapefile or dBASE file.
std::u16string DatasetName(const std::u16string& path) {
    const size_t slash = path.find_last_of(u"/\\");
    std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos &&
        (GPText::EqualNoCase(name.substr(dot), u".shp") || GPText::EqualNoCase(name.substr(dot), u".dbf")))
        name.resize(dot);
    return name;
}

HRESULT AddJoin(const std::vector<std::u16string>& arguments, IUnknown*, ITrackCancel*, IGPMessages* messages,
                std::vector<ComPtr<IGPValue>>* outputs) {
    if (arguments.size() < 4 || arguments.size() > 7)
        return Refuse(messages,
                      u"AddJoin takes a feature class, its key field, a table, its key field, and "
                      u"optionally the join type, the index setting and the layer's name");
    for (size_t i = 0; i < 4; ++i)
        if (arguments[i].empty() || arguments[i] == u"#")
            return Refuse(messages, u"AddJoin: argument " + std::u16string(1, u'1' + i) + u" is empty");
    const std::u16string type = arguments.size() > 4 ? arguments[4] : u"#";
    if (type != u"#" && !GPText::EqualNoCase(type, u"KEEP_ALL") && !GPText::EqualNoCase(type, u"KEEP_COMMON"))
        return Refuse(messages,
                      u"AddJoin: the join type \"" + type + u"\" is neither KEEP_ALL nor KEEP_COMMON");
    const std::u16string index = arguments.size() > 5 ? arguments[5] : u"#";
    if (index != u"#" && !GPText::EqualNoCase(index, u"true") && !GPText::EqualNoCase(index, u"false"))
        return Refuse(messages, u"AddJoin: the index setting \"" + index + u"\" is neither true nor false");
    const std::u16string name =
        arguments.size() > 6 && !arguments[6].empty() ? arguments[6] : DatasetName(arguments[0]);

    ComPtr<IJoinedLayerDefinition> layer;
    HRESULT hr = AfCreateInstance(CLSID_JoinedFeatureLayer, layer.Put());
    if (FAILED(hr)) return Refuse(messages, u"AddJoin: the host has no joined layers");
    BString problem;
    hr = layer->Define(name.c_str(), arguments[0].c_str(), arguments[1].c_str(), arguments[2].c_str(),
                       arguments[3].c_str(),
                       GPText::EqualNoCase(type, u"KEEP_COMMON") ? VARIANT_FALSE : VARIANT_TRUE, &problem);
    if (FAILED(hr)) {
        Refuse(messages, u"AddJoin: " + (problem.IsEmpty() ? std::u16string(u"the join cannot be made")
                                                           : problem.Str()));
        return hr;
    }
    ComPtr<IGPLayerFactory> factory;
    ComPtr<IGPValue> value;
    hr = AfCreateInstance(CLSID_GPLayerFactory, factory.Put());
    if (SUCCEEDED(hr)) hr = factory->MakeLayerValue(layer.Get(), value.Put());
    if (hr != S_OK || !value) return Refuse(messages, u"AddJoin: the joined layer cannot be made a value");
    outputs->push_back(value);
    return S_OK;
}

const GPHostToolRegistration registration(u"AddJoin", &AddJoin);

}  // namespace

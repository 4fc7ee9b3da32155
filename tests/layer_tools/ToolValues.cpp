/*
 * Builds and inspects the objects a tool test needs. CreateTool goes through the module's class
 * factory, Values takes the tool's own parameter array and writes texts into it, and Text, Domain
 * and Codes read the array back through Parameter. The message helpers turn an IGPMessages list
 * into plain pairs or strings. A missing object mostly yields an empty or zero result, so the
 * calling test sees it as a mismatch.
 */
#include "tests/layer_tools/ToolValues.h"

#include <gtest/gtest.h>

#include "platform/gp/IGPDataType.h"
#include "platform/runtime/BString.h"

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object);

namespace layer_tools_test {

std::string Fixture(const char* name) {
    return std::string(NCGP_LAYER_TOOLS_DATA) + "/" + name;
}

ComPtr<IGPFunction> CreateTool(REFCLSID clsid) {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(DllGetClassObject(clsid, IClassFactory::iid, factory.PutVoid()), S_OK);
    ComPtr<IGPFunction> tool;
    if (factory) {
        EXPECT_EQ(factory->CreateInstance(nullptr, IGPFunction::iid, tool.PutVoid()), S_OK);
    }
    return tool;
}

// The array hands out IUnknown, so the parameter interface has to be queried for; callers test the
// result before using it.
ComPtr<IGPParameter> Parameter(IArray* values, LONG index) {
    ComPtr<IUnknown> element;
    values->GetElement(index, element.Put());
    return ComPtr<IGPParameter>::QueryFrom(element);
}

void SetText(IArray* values, LONG index, const std::u16string& text) {
    ComPtr<IGPValue> value;
    auto parameter = Parameter(values, index);
    ASSERT_TRUE(parameter);
    parameter->GetValue(value.Put());
    ASSERT_TRUE(value);
    ComPtr<IGPMessage> problem;
    // ASSERT leaves only SetText, so Values goes on with the next text after a failure; the index
    // in the message tells which one failed.
    ASSERT_EQ(value->SetAsText(text.c_str(), problem.Put()), S_OK) << index;
    // The text goes into the value object, so the altered flag is set on the parameter as a
    // separate step, and skipped where IGPParameterEdit is not offered.
    if (auto edit = ComPtr<IGPParameterEdit>::QueryFrom(parameter)) edit->PutAltered(VARIANT_TRUE);
}

ComPtr<IArray> Values(IGPFunction* tool, const std::vector<std::pair<LONG, std::u16string>>& texts) {
    ComPtr<IArray> values;
    EXPECT_EQ(tool->get_ParameterInfo(values.Put()), S_OK);
    for (const auto& [index, text] : texts) SetText(values.Get(), index, text);
    return values;
}

std::u16string Text(IArray* values, LONG index) {
    ComPtr<IGPValue> value;
    auto parameter = Parameter(values, index);
    if (parameter) parameter->GetValue(value.Put());
    BString text;
    if (value) value->GetAsText(&text);
    return text.Str();
}

ComPtr<IGPDomain> Domain(IArray* values, LONG index) {
    ComPtr<IGPDomain> domain;
    if (auto parameter = Parameter(values, index)) parameter->GetDomain(domain.Put());
    return domain;
}

std::vector<std::u16string> Codes(IGPDomain* domain) {
    std::vector<std::u16string> codes;
    auto coded = ComPtr<ICodedValueDomain>::QueryFrom(domain);
    LONG count = 0;
    // For a domain without coded values count stays 0, so the loop never touches the null pointer.
    if (coded) coded->GetCodeCount(&count);
    for (LONG i = 0; i < count; ++i) {
        BString code;
        coded->GetCode(i, &code);
        codes.push_back(code.Str());
    }
    return codes;
}

std::pair<LONG, LONG> Message(IGPMessages* messages, LONG index) {
    ComPtr<IGPMessage> message;
    LONG level = 0, number = 0;
    // Only S_OK counts as a message here; another success code such as S_FALSE gives 0, 0.
    if (messages && messages->GetParameterMessage(index, message.Put()) == S_OK && message) {
        message->GetType(&level);
        message->GetErrorCode(&number);
    }
    return {level, number};
}

std::vector<std::pair<LONG, LONG>> AllMessages(IGPMessages* messages) {
    std::vector<std::pair<LONG, LONG>> all;
    LONG count = 0;
    if (messages) messages->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IGPMessage> message;
        LONG level = 0, number = 0;
        if (SUCCEEDED(messages->GetMessage(i, message.Put())) && message) {
            message->GetType(&level);
            message->GetErrorCode(&number);
        }
        // An entry that cannot be fetched is still added, as 0, 0, so positions here match the
        // indexes of the list.
        all.push_back({level, number});
    }
    return all;
}

std::string AllMessageTexts(IGPMessages* messages) {
    std::string all;
    LONG count = 0;
    if (messages) messages->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IGPMessage> message;
        BString text;
        if (SUCCEEDED(messages->GetMessage(i, message.Put())) && message) message->GetDescription(&text);
        // An entry without a text still adds its line break, keeping one line per message.
        all += text.Utf8() + "\n";
    }
    return all;
}

std::string MessageText(IGPMessages* messages, LONG index) {
    ComPtr<IGPMessage> message;
    BString text;
    if (messages && messages->GetParameterMessage(index, message.Put()) == S_OK && message)
        message->GetDescription(&text);
    return text.Utf8();
}

}  // namespace layer_tools_test

/*
 * Loads the tool module, reaches its two exported functions by name and runs the tool through its
 * COM interfaces. Describe() is the main path: it creates a tool, fills the parameter array from
 * texts, calls Validate and Execute on them and copies the messages of each call into plain
 * structs. Failed steps are recorded as test failures by EXPECT macros, which do not stop the
 * test.
 */
#include "tests/describe/ToolRunner.h"

#include <dlfcn.h>

#include "gtest/gtest.h"
#include "module/toolkit/ToolIds.h"
#include "platform/gp/IGPDataType.h"
#include "platform/gp/IGPEnvironment.h"
#include "platform/gp/IGPParameter.h"
#include "platform/gp/IGPValue.h"
#include "platform/gp/ITrackCancel.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/UTF8Util.h"

namespace {
using GetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, void**);
using CanUnloadNowFunction = HRESULT (*)();

// Nothing checks that Function matches the export's real signature, so the aliases above have to
// change together with the exports.
template <class Function>
Function Entry(void* module, const char* name) {
    return reinterpret_cast<Function>(dlsym(module, name));
}
}  // namespace

ToolRunner::ToolRunner() {
    // RTLD_NOW resolves the module's functions at once, so a missing one shows up here with its
    // dlerror text and not in the middle of a test. RTLD_LOCAL keeps the module's symbols out of
    // later lookups.
    module_ = dlopen(NCGP_TOOLS_MODULE, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(module_, nullptr) << dlerror();
}

// Releasing an object calls code in the module, so pointers to its objects must be gone by now.
// Tests get this by declaring the runner before the tool.
ToolRunner::~ToolRunner() {
    if (module_) dlclose(module_);
}

ComPtr<IGPFunction2> ToolRunner::CreateTool() {
    ComPtr<IGPFunction2> tool;
    if (!module_) return tool;
    ComPtr<IClassFactory> factory;
    auto getClassObject = Entry<GetClassObjectFunction>(module_, "DllGetClassObject");
    EXPECT_EQ(getClassObject(CLSID_GPDescribeNetCDFFile, IID_IClassFactory, factory.PutVoid()), S_OK);
    if (factory) {
        // A tool answers IGPFunction with its IGPFunction2 part.
        IGPFunction* function = nullptr;
        EXPECT_EQ(factory->CreateInstance(nullptr, IGPFunction::iid, reinterpret_cast<void**>(&function)),
                  S_OK);
        // CreateInstance hands over a reference that the caller owns; Attach takes it without
        // adding another, which would keep the tool alive and the module from unloading.
        tool = ComPtr<IGPFunction2>::Attach(static_cast<IGPFunction2*>(function));
    }
    return tool;
}

ComPtr<IArray> ToolRunner::Parameters(IGPFunction2* tool, const std::vector<std::string>& texts) {
    ComPtr<IArray> parameters;
    EXPECT_EQ(tool->get_ParameterInfo(parameters.Put()), S_OK);
    // Texts are matched to parameters by position. An empty text skips its parameter without
    // moving the later ones: {"", "out.md"} sets only the second.
    for (std::size_t i = 0; i < texts.size() && parameters; ++i) {
        if (texts[i].empty()) continue;
        ComPtr<IUnknown> element;
        EXPECT_EQ(parameters->GetElement(static_cast<LONG>(i), element.Put()), S_OK);
        auto parameter = ComPtr<IGPParameter>::QueryFrom(element);
        auto edit = ComPtr<IGPParameterEdit>::QueryFrom(element);
        ComPtr<IGPDataType> type;
        ComPtr<IGPValue> value;
        EXPECT_EQ(parameter->GetDataType(type.Put()), S_OK);
        EXPECT_EQ(type->CreateValue(UTF8Util::ToUtf16(texts[i]).c_str(), value.Put()), S_OK) << texts[i];
        EXPECT_EQ(edit->PutValue(value.Get()), S_OK);
        edit->PutAltered(VARIANT_TRUE);
    }
    return parameters;
}

std::vector<ToolMessage> ToolRunner::Read(IGPMessages* messages) {
    std::vector<ToolMessage> out;
    LONG count = 0;
    // A null pointer gives an empty list, so Describe() can pass on whatever Validate put out.
    if (messages == nullptr || FAILED(messages->GetCount(&count))) return out;
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IGPMessage> message;
        if (FAILED(messages->GetMessage(i, message.Put())) || !message) continue;
        ToolMessage m;
        BSTR text = nullptr;
        message->GetType(&m.level);
        message->GetErrorCode(&m.number);
        message->GetDescription(&text);
        // A null BSTR stands for an empty string. The length comes from SysStringLen, so a zero
        // character inside the text does not cut it short.
        m.text =
            UTF8Util::ToUtf8(text ? std::u16string_view(text, SysStringLen(text)) : std::u16string_view());
        SysFreeString(text);
        out.push_back(m);
    }
    return out;
}

ToolRunner::Run ToolRunner::Describe(const std::vector<std::string>& texts, bool overwrite,
                                     const std::function<void()>& betweenCalls) {
    Run run;
    auto tool = CreateTool();
    if (!tool) return run;
    auto values = Parameters(tool.Get(), texts);
    ComPtr<IGPEnvironmentManager> environment;
    ComPtr<IGPMessages> messages;
    ComPtr<ITrackCancel> cancel;
    EXPECT_EQ(AfCreateInstance(CLSID_GPEnvironmentManager, environment.Put()), S_OK);
    EXPECT_EQ(AfCreateInstance(CLSID_GPMessages, messages.Put()), S_OK);
    EXPECT_EQ(AfCreateInstance(CLSID_TrackCancel, cancel.Put()), S_OK);
    environment->PutOverwriteOutputs(overwrite ? VARIANT_TRUE : VARIANT_FALSE);

    ComPtr<IGPMessages> validation;
    // Validate and Execute get the same tool, values and environment, so whatever the tool keeps
    // from the first call is there in the second. Their messages go to separate objects, which
    // lets a test tell which call gave a warning.
    run.validateResult = tool->Validate(values.Get(), VARIANT_TRUE, environment.Get(), validation.Put());
    run.validation = Read(validation.Get());
    if (betweenCalls) betweenCalls();
    run.executeResult = tool->Execute(values.Get(), cancel.Get(), environment.Get(), messages.Get());
    run.messages = Read(messages.Get());
    return run;
}

HRESULT ToolRunner::CanUnloadNow() {
    // E_FAIL differs from both S_OK and S_FALSE, so a module that did not load is not taken for an
    // answer.
    if (!module_) return E_FAIL;
    return Entry<CanUnloadNowFunction>(module_, "DllCanUnloadNow")();
}

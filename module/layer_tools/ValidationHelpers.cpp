/*
 * Turns interface calls into plain values for the validation rules: failed reads come back as
 * shorter lists, empty texts or null pointers, so a caller tests the value itself and gets no
 * result code to check.
 */
#include "module/layer_tools/ValidationHelpers.h"

#include "module/toolkit/MessageNumbers.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/GPFunctionBase.h"
#include "platform/runtime/ClassTable.h"

ComPtr<ICodedValueDomain> NewCodedDomain() {
    ComPtr<ICodedValueDomain> domain;
    AfCreateInstance(CLSID_CodedValueDomain, domain.Put());
    return domain;
}

std::vector<BString> StringArrayTexts(IStringArray* list) {
    std::vector<BString> texts;
    LONG count = 0;
    if (list) list->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        BString text;
        if (SUCCEEDED(list->GetElement(i, &text))) texts.push_back(std::move(text));
    }
    return texts;
}

bool IsDomainCode(ICodedValueDomain* domain, const BString& text) {
    ComPtr<IGPValue> found;
    // Only S_OK together with a returned value counts as found. S_FALSE is also a success code, so
    // a SUCCEEDED test here would accept a lookup that answers with it. A null text is searched as
    // an empty string.
    return domain && domain->FindValue(text.Get() ? text.Get() : u"", found.Put()) == S_OK && found;
}

BString ParameterText(IArray* values, LONG index) {
    BString text;
    GPFunctionBase::GetBSTRValue(values, index, &text);
    return text;
}

void AddParameterError(IGPMessages* messages, LONG index, LONG number) {
    GPFunctionBase::ReplaceBadParameter(messages, index, GPMessageError, number, nullptr);
}

void AddParameterErrorText(IGPMessages* messages, LONG index, const std::u16string& text) {
    ComPtr<IGPMessageService> service;
    if (messages && SUCCEEDED(AfCreateInstance(CLSID_GPMessageService, service.Put())))
        service->AddParameterMessage(GPMessageError, vorn::kMsgErrorWithText, text.c_str(), index, messages);
}

/*
 * Keeps an ordered list of codes, each with a value object, the text of that value and a name.
 * Lookups and the membership test compare texts, not objects, through a linear search in which the
 * first match wins. Duplicates are not refused when codes are added, so the order of adding
 * decides which of them is found.
 */
#include "platform/gp/CodedValueDomain.h"

#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_CodedValueDomain, &CreateHostObject<CodedValueDomain>);

HRESULT CodedValueDomain::GetCodeCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(codes_.size());
    return S_OK;
}

HRESULT CodedValueDomain::GetCode(LONG index, BSTR* name) {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    if (!InRange(index)) return E_INVALIDARG;
    return GPText::CopyOut(codes_[index].name, name);
}

HRESULT CodedValueDomain::GetValue(LONG index, IGPValue** value) {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (!InRange(index)) return E_INVALIDARG;
    return codes_[index].value.CopyTo(value);
}

// The returned pointer goes into codes_, so it must not be kept across a call that adds or removes
// codes.
const CodedValueDomain::Code* CodedValueDomain::FindByValueText(std::u16string_view text) const {
    for (const auto& code : codes_) {
        if (GPText::EqualNoCase(code.text, text)) return &code;
    }
    return nullptr;
}

HRESULT CodedValueDomain::FindValue(const OLECHAR* name, IGPValue** value) {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    const std::u16string_view wanted = GPText::View(name);
    // Names are searched in full before value texts. With value "1" named "2" followed by value
    // "2" named "x", asking for "2" returns the value "1".
    for (const auto& code : codes_) {
        if (GPText::EqualNoCase(code.name, wanted)) return code.value.CopyTo(value);
    }
    if (const Code* code = FindByValueText(wanted)) return code->value.CopyTo(value);
    // No match is not a failure code: the caller gets S_FALSE and a null value, so a SUCCEEDED
    // test alone is not enough.
    return S_FALSE;
}

HRESULT CodedValueDomain::FindName(IGPValue* value, BSTR* name) {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    try {
        // A null value is treated like an unknown one: the name comes back as empty text with
        // S_FALSE.
        const Code* code = value ? FindByValueText(TextOf(value)) : nullptr;
        HRESULT hr = GPText::CopyOut(code ? code->name : u"", name);
        return FAILED(hr) ? hr : (code ? S_OK : S_FALSE);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CodedValueDomain::AddCode(IGPValue* value, const OLECHAR* name) {
    if (value == nullptr) return E_POINTER;
    try {
        // The text is taken once, here. If the value object changes later, searches still go by
        // the text stored now.
        codes_.push_back({ComPtr<IGPValue>(value), TextOf(value), std::u16string(GPText::View(name))});
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CodedValueDomain::AddStringCode(const OLECHAR* value, const OLECHAR* name) {
    ComPtr<IGPString> text;
    HRESULT hr = AfCreateInstance(CLSID_StringValue, text.Put());
    if (FAILED(hr)) return hr;
    text->SetValue(value);
    // AddCode takes an IGPValue, so the string object is asked for that interface first.
    auto asValue = ComPtr<IGPValue>::QueryFrom(text);
    if (!asValue) return E_NOINTERFACE;
    return AddCode(asValue.Get(), name);
}

// Pairs the two comma-separated lists by position, so "A,B" with "Alpha,Beta" names A Alpha and B
// Beta. Lists of different lengths are refused.
HRESULT CodedValueDomain::AddStringCodes(const OLECHAR* values, const OLECHAR* names, IGPDataType* type) {
    try {
        const auto codeTexts = GPText::Split(GPText::View(values), u",");
        const auto nameTexts = GPText::Split(GPText::View(names), u",");
        if (codeTexts.size() != nameTexts.size()) return E_INVALIDARG;
        ComPtr<IGPDataType> valueType(type);
        // Without a type from the caller, the values are made as strings.
        if (!valueType && FAILED(AfCreateInstance(CLSID_StringDataType, valueType.Put()))) return E_FAIL;
        // New codes gather here first, so a text that the type cannot read leaves codes_ as it
        // was, even when earlier pairs succeeded.
        std::vector<Code> added;
        for (size_t i = 0; i < codeTexts.size(); ++i) {
            // A pair is skipped only when both halves are empty; a value with an empty name is
            // still added.
            if (codeTexts[i].empty() && nameTexts[i].empty()) continue;
            ComPtr<IGPValue> value;
            HRESULT hr = valueType->CreateValue(codeTexts[i].c_str(), value.Put());
            if (FAILED(hr)) return hr;
            added.push_back({value, TextOf(value.Get()), nameTexts[i]});
        }
        codes_.insert(codes_.end(), added.begin(), added.end());
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CodedValueDomain::DeleteCode(IGPValue* value) {
    if (value == nullptr) return E_POINTER;
    const std::u16string text = TextOf(value);
    for (auto it = codes_.begin(); it != codes_.end(); ++it) {
        if (GPText::EqualNoCase(it->text, text)) {
            // The erase invalidates the iterator, so the method returns at once. Only the first
            // matching code goes; a duplicate stays.
            codes_.erase(it);
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT CodedValueDomain::RemoveAll() {
    codes_.clear();
    return S_OK;
}

bool CodedValueDomain::Admits(IGPValue* value, std::u16string* problem) const {
    const std::u16string text = TextOf(value);
    if (FindByValueText(text)) return true;
    // The name of a code is accepted as well as its value.
    for (const auto& code : codes_) {
        if (GPText::EqualNoCase(code.name, text)) return true;
    }
    *problem = u"\"" + text + u"\" is not one of the allowed values: " + Description() + u".";
    return false;
}

std::u16string CodedValueDomain::Description() const {
    std::u16string text;
    for (const auto& code : codes_) {
        if (!text.empty()) text += u" | ";
        // A code without a name is shown by its value text.
        text += code.name.empty() ? code.text : code.name;
    }
    return text;
}

CodedValueDomain* CodedValueDomain::Copy() const {
    auto* copy = new CodedValueDomain();
    // The list is copied but the ComPtrs still point to the same value objects, so both domains
    // share them.
    copy->codes_ = codes_;
    return copy;
}

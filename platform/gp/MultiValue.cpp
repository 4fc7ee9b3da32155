/*
 * Holds an ordered list of value references and converts it to and from one line of text. Text
 * quotes each member before joining, and Parse splits, unquotes and then lets the member data type
 * build each value. The editing methods do not check a new member against that type;
 * MultiValueDataType does so when it validates the list. Copy duplicates the members but shares
 * the type object.
 */
#include "platform/gp/MultiValue.h"

#include "platform/gp/GPListText.h"
#include "platform/gp/GPValueCopy.h"

static HostClassRegistration registration(CLSID_MultiValue, &CreateHostObject<MultiValue>);

HRESULT MultiValue::GetCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(members_.size());
    return S_OK;
}

HRESULT MultiValue::GetValue(LONG index, IGPValue** value) {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (!InRange(index)) return E_INVALIDARG;
    return members_[index].CopyTo(value);
}

HRESULT MultiValue::AddValue(IGPValue* value) {
    // An index equal to the count is valid for Insert and means the end.
    return Insert(static_cast<LONG>(members_.size()), value);
}

HRESULT MultiValue::Insert(LONG index, IGPValue* value) {
    if (value == nullptr) return E_POINTER;
    // A list that contained itself would keep itself alive, and Text would call itself without
    // end.
    if (value == static_cast<IGPValue*>(this)) return E_INVALIDARG;
    if (index < 0 || index > static_cast<LONG>(members_.size())) return E_INVALIDARG;
    // Growing the vector can throw, and the exception must not leave through an HRESULT method.
    try {
        members_.insert(members_.begin() + index, ComPtr<IGPValue>(value));
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT MultiValue::ReplaceValue(LONG index, IGPValue* value) {
    if (value == nullptr) return E_POINTER;
    if (!InRange(index) || value == static_cast<IGPValue*>(this)) return E_INVALIDARG;
    members_[index] = ComPtr<IGPValue>(value);
    return S_OK;
}

HRESULT MultiValue::Remove(LONG index) {
    if (!InRange(index)) return E_INVALIDARG;
    members_.erase(members_.begin() + index);
    return S_OK;
}

HRESULT MultiValue::RemoveAll() {
    members_.clear();
    return S_OK;
}

HRESULT MultiValue::GetMemberDataType(IGPDataType** type) {
    return memberType_.CopyTo(type);
}

HRESULT MultiValue::PutMemberDataType(IGPDataType* type) {
    memberType_ = ComPtr<IGPDataType>(type);
    return S_OK;
}

std::u16string MultiValue::Text() const {
    std::u16string text;
    for (size_t i = 0; i < members_.size(); ++i) {
        BString member;
        members_[i]->GetAsText(&member);
        // The separator goes before every member but the first, so three members give two
        // semicolons.
        if (i) text += u';';
        text += GPListText::Quote(member.View());
    }
    return text;
}

bool MultiValue::Parse(std::u16string_view text, std::u16string* error) {
    std::vector<std::u16string> pieces;
    if (!GPListText::SplitRows(text, &pieces, error)) return false;
    // Without a member type the entries are read as strings; this fallback is local and is not
    // stored in memberType_.
    ComPtr<IGPDataType> type = memberType_;
    if (!type && FAILED(CreateDataType(CLSID_StringDataType, type.Put()))) return false;
    std::vector<ComPtr<IGPValue>> parsed;
    for (const auto& piece : pieces) {
        std::u16string entry;
        if (!GPListText::Unquote(piece, &entry, error)) return false;
        ComPtr<IGPValue> value;
        BString problem;
        if (FAILED(type->ParseValue(entry.c_str(), value.Put(), &problem)) || !value) {
            *error = problem.IsEmpty() ? u"\"" + entry + u"\" is not a valid entry." : problem.Str();
            return false;
        }
        parsed.push_back(value);
    }
    // The new list replaces the old one after every entry has parsed, so a bad third entry leaves
    // the earlier members in place.
    members_ = std::move(parsed);
    return true;
}

HRESULT MultiValue::MakeDataType(IGPDataType** type) const {
    ComPtr<IGPDataType> created;
    HRESULT hr = CreateDataType(CLSID_MultiValueDataType, created.Put());
    if (FAILED(hr)) return hr;
    // The new data type takes over the member type, so that values it makes or validates follow
    // the same rule.
    if (memberType_) {
        auto multi = ComPtr<IMultiValueDataType>::QueryFrom(created);
        if (multi) multi->PutMemberDataType(memberType_.Get());
    }
    *type = created.Detach();
    return S_OK;
}

MultiValue* MultiValue::Copy() const {
    auto* copy = new MultiValue();
    copy->memberType_ = memberType_;
    for (const auto& member : members_) copy->members_.push_back(GPValueCopy::Of(member.Get()));
    return copy;
}

/*
 * Describes lists by way of an optional member type, which it passes on to each list it makes and
 * asks to judge each entry of a list it is given. With no member type set, the name stands alone
 * and any list is accepted.
 */
#include "platform/gp/MultiValueDataType.h"

#include "platform/gp/IGPListValue.h"
#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_MultiValueDataType, &CreateHostObject<MultiValueDataType>);

HRESULT MultiValueDataType::PutMemberDataType(IGPDataType* type) {
    // Holding itself as member would form a reference cycle that keeps the object alive.
    if (type == static_cast<IGPDataType*>(this)) return E_INVALIDARG;
    member_ = ComPtr<IGPDataType>(type);
    return S_OK;
}

HRESULT MultiValueDataType::GetMemberDataType(IGPDataType** type) {
    return member_.CopyTo(type);
}

HRESULT MultiValueDataType::Clone(IClone** copy) {
    if (copy == nullptr) return E_POINTER;
    *copy = nullptr;
    try {
        auto* object = new MultiValueDataType();
        // The clone refers to the same member type object; that object is not cloned.
        object->member_ = member_;
        *copy = object;
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

std::u16string MultiValueDataType::DisplayName() const {
    BString member;
    if (member_) member_->GetDisplayName(&member);
    // A member displayed as "Long" adds " of Long" to the name; a missing or empty member name
    // adds nothing.
    return member.IsEmpty() ? Name() : Name() + u" of " + member.Str();
}

HRESULT MultiValueDataType::MakeEmptyValue(IGPValue** value) const {
    ComPtr<IGPValue> created;
    HRESULT hr = AfCreateInstance(CLSID_MultiValue, created.Put());
    if (FAILED(hr)) return hr;
    auto multi = ComPtr<IMultiValue>::QueryFrom(created);
    if (!multi) return E_NOINTERFACE;
    // The list needs the member type before any text is parsed, as it would otherwise read its
    // entries as strings.
    if (member_) multi->PutMemberDataType(member_.Get());
    *value = created.Detach();
    return S_OK;
}

bool MultiValueDataType::Accepts(IGPValue* value, std::u16string* problem) const {
    auto multi = ComPtr<IMultiValue>::QueryFrom(value);
    if (!multi) {
        *problem = u"The value is not a list of values.";
        return false;
    }
    // From here on the entries matter; an empty list passes, since the loop has nothing to refuse.
    if (!member_) return true;
    LONG count = 0;
    multi->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IGPValue> entry;
        ComPtr<IGPMessage> message;
        LONG level = 0;
        // An entry passes when its message can be read and has a level below 100. A failed call or
        // an absent message counts as a refusal, and the first refused entry ends the check.
        if (FAILED(multi->GetValue(i, entry.Put())) ||
            FAILED(member_->ValidateValue(entry.Get(), message.Put())) || !message ||
            FAILED(message->GetType(&level)) || level >= 100) {
            BString text;
            if (entry) entry->GetAsText(&text);
            BString memberName;
            member_->GetName(&memberName);
            *problem = u"Entry " + GPText::FormatLong(i + 1) + u" (\"" + text.Str() + u"\") is not of type " +
                       memberName.Str() + u".";
            return false;
        }
    }
    return true;
}

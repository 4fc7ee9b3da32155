/*
 * Combines several data types into one by asking its members in the order they were added. That
 * order matters: the first member supplies the empty value, and it settles which type reads a text
 * when no path check does. Without members the type accepts any value and makes empty values as
 * strings.
 */
#include "platform/gp/CompositeDataType.h"

#include "platform/gp/GPPathChecks.h"
#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_CompositeDataType, &CreateHostObject<CompositeDataType>);

HRESULT CompositeDataType::AddDataType(IGPDataType* type) {
    if (type == nullptr) return E_POINTER;
    // A composite that held itself would make DisplayName and the other methods that call each
    // member recurse without end.
    if (type == static_cast<IGPDataType*>(this)) return E_INVALIDARG;
    try {
        members_.emplace_back(type);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CompositeDataType::GetCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(members_.size());
    return S_OK;
}

HRESULT CompositeDataType::GetDataType(LONG index, IGPDataType** type) {
    if (type == nullptr) return E_POINTER;
    *type = nullptr;
    if (index < 0 || index >= static_cast<LONG>(members_.size())) return E_INVALIDARG;
    return members_[index].CopyTo(type);
}

HRESULT CompositeDataType::Clone(IClone** copy) {
    if (copy == nullptr) return E_POINTER;
    *copy = nullptr;
    try {
        auto* object = new CompositeDataType();
        // The copy gets its own list but shares the member type objects.
        object->members_ = members_;
        *copy = object;
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

std::u16string CompositeDataType::DisplayName() const {
    std::u16string text;
    for (const auto& member : members_) {
        BString name;
        member->GetDisplayName(&name);
        if (!text.empty()) text += u" | ";
        text += name.Str();
    }
    // With no members, or only blank display names, the type's own name is used.
    return text.empty() ? Name() : text;
}

HRESULT CompositeDataType::MakeEmptyValue(IGPValue** value) const {
    if (members_.empty()) return AfCreateInstance(CLSID_StringValue, value);
    return members_.front()->CreateEmptyValue(value);
}

bool CompositeDataType::Accepts(IGPValue* value, std::u16string* problem) const {
    for (const auto& member : members_) {
        ComPtr<IGPMessage> message;
        // A member accepts only if it returns a message whose level is below 100. Starting at 100
        // means that a level which was never filled in counts as a refusal.
        LONG level = 100;
        if (SUCCEEDED(member->ValidateValue(value, message.Put())) && message &&
            SUCCEEDED(message->GetType(&level)) && level < 100)
            return true;
    }
    *problem = u"The value is not of type " + DisplayName() + u".";
    // This is reached when no member accepted, so the result is true only for an empty composite.
    return members_.empty();
}

HRESULT CompositeDataType::ValueFromText(std::u16string_view text, ComPtr<IGPValue>* value,
                                         std::u16string* problem) const {
    // CreateValue is given a null-terminated string, which a string_view does not promise.
    const std::u16string copy(text);
    ComPtr<IGPValue> firstReadable;
    for (const auto& member : members_) {
        BString name;
        member->GetName(&name);
        const GPKindInfo* kind = GPKinds::FindByName(name.View());
        ComPtr<IGPValue> candidate;
        // A member that cannot read the text is passed over, and its failure is not reported
        // unless all of them fail.
        if (FAILED(member->CreateValue(copy.c_str(), candidate.Put())) || !candidate) continue;
        // Only a member with a known kind and an existence check can win at once. The others can
        // only become the fallback.
        if (kind && kind->existence != GPExistence::None &&
            GPPathChecks::Exists(kind->existence, text, nullptr)) {
            *value = candidate;
            return S_OK;
        }
        // Keeps the earliest readable candidate while later members may still match an existing
        // path. If members 1 and 2 both read the text but only the path of member 2 exists, member
        // 2 wins.
        if (!firstReadable) firstReadable = candidate;
    }
    if (firstReadable) {
        *value = firstReadable;
        return S_OK;
    }
    *problem = u"\"" + copy + u"\" is not a value of type " + DisplayName() + u".";
    return E_INVALIDARG;
}

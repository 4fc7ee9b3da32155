/*
 * Holds a tool parameter behind its read, edit, state and clone interfaces. Setters store what
 * they are given, or reject it with an error code and leave the field as it was; getters for
 * texts, numbers and flags check the out-pointer first. Entered text becomes a value through a
 * coded domain if that knows the text, and through the data type otherwise. After the value or
 * data type changes, a value table without columns is given the declared ones. The object takes no
 * lock, so callers must not change it from two threads at once.
 */
#include "platform/gp/GPParameterObject.h"

#include "platform/gp/GPText.h"
#include "platform/gp/GPValueCopy.h"
#include "platform/gp/IGPListValue.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_GPParameterObject, &CreateHostObject<GPParameterObject>);

namespace {
// VARIANT_TRUE is -1, not 1, so a stored bool has to be translated rather than cast.
HRESULT Flag(bool value, VARIANT_BOOL* out) {
    if (out == nullptr) return E_POINTER;
    *out = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT Number(LONG value, LONG* out) {
    if (out == nullptr) return E_POINTER;
    *out = value;
    return S_OK;
}
}  // namespace

HRESULT GPParameterObject::GetName(BSTR* name) {
    return GPText::CopyOut(name_, name);
}
HRESULT GPParameterObject::GetDisplayName(BSTR* label) {
    return GPText::CopyOut(label_, label);
}
HRESULT GPParameterObject::GetDirection(LONG* direction) {
    return Number(direction_, direction);
}
HRESULT GPParameterObject::GetParameterType(LONG* type) {
    return Number(type_, type);
}
HRESULT GPParameterObject::GetDataType(IGPDataType** type) {
    return dataType_.CopyTo(type);
}
HRESULT GPParameterObject::GetValue(IGPValue** value) {
    return value_.CopyTo(value);
}
HRESULT GPParameterObject::GetDomain(IGPDomain** domain) {
    return domain_.CopyTo(domain);
}
HRESULT GPParameterObject::GetEnabled(VARIANT_BOOL* enabled) {
    return Flag(enabled_, enabled);
}
HRESULT GPParameterObject::GetDefaultEnvironment(BSTR* name) {
    return GPText::CopyOut(defaultEnvironment_, name);
}
HRESULT GPParameterObject::GetDisplayOrder(LONG* order) {
    return Number(displayOrder_, order);
}
HRESULT GPParameterObject::GetControlUID(IUID** uid) {
    return controlUID_.CopyTo(uid);
}
HRESULT GPParameterObject::GetDependencyCount(LONG* count) {
    return Number(static_cast<LONG>(dependencies_.size()), count);
}
// Valid indexes run from 0 to the count less one: with two dependencies, index 2 returns
// E_INVALIDARG. The output is cleared before the range check, so a rejected call leaves null and
// not a stale pointer.
HRESULT GPParameterObject::GetDependency(LONG index, BSTR* name) {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    if (index < 0 || index >= static_cast<LONG>(dependencies_.size())) return E_INVALIDARG;
    return GPText::CopyOut(dependencies_[index], name);
}

HRESULT GPParameterObject::PutName(const OLECHAR* name) {
    return GPText::Assign(name_, name);
}
HRESULT GPParameterObject::PutDisplayName(const OLECHAR* label) {
    return GPText::Assign(label_, label);
}
HRESULT GPParameterObject::PutDirection(LONG direction) {
    // DescriptionText relies on this check, since it prints every direction but output as "input".
    if (direction != GPParameterDirectionInput && direction != GPParameterDirectionOutput)
        return E_INVALIDARG;
    direction_ = direction;
    return S_OK;
}
HRESULT GPParameterObject::PutParameterType(LONG type) {
    // The range check also keeps type_ usable as an index into the three-word table of
    // DescriptionText.
    if (type < GPParameterTypeRequired || type > GPParameterTypeDerived) return E_INVALIDARG;
    type_ = type;
    return S_OK;
}
HRESULT GPParameterObject::PutDataType(IGPDataType* type) {
    dataType_ = ComPtr<IGPDataType>(type);
    // Called here as well as in PutValue, so the columns arrive whichever of type and table is set
    // first.
    GiveTableItsColumns();
    return S_OK;
}
// Replaces the value without marking the parameter altered, unlike PutValueFromText; a caller that
// wants the mark sets it with PutAltered.
HRESULT GPParameterObject::PutValue(IGPValue* value) {
    value_ = ComPtr<IGPValue>(value);
    GiveTableItsColumns();
    return S_OK;
}
HRESULT GPParameterObject::PutDomain(IGPDomain* domain) {
    domain_ = ComPtr<IGPDomain>(domain);
    return S_OK;
}
HRESULT GPParameterObject::PutEnabled(VARIANT_BOOL enabled) {
    // Any nonzero flag counts as true: 1 is stored as true and read back as VARIANT_TRUE.
    enabled_ = enabled != VARIANT_FALSE;
    return S_OK;
}
HRESULT GPParameterObject::PutDefaultEnvironment(const OLECHAR* name) {
    return GPText::Assign(defaultEnvironment_, name);
}
HRESULT GPParameterObject::PutDisplayOrder(LONG order) {
    displayOrder_ = order;
    return S_OK;
}
HRESULT GPParameterObject::PutControlUID(IUID* uid) {
    controlUID_ = ComPtr<IUID>(uid);
    return S_OK;
}
// Appends in call order without looking for duplicates; a null name is stored as an empty text.
// The catch keeps an allocation failure from crossing the interface as an exception.
HRESULT GPParameterObject::AddDependency(const OLECHAR* name) {
    try {
        dependencies_.emplace_back(GPText::View(name));
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}
HRESULT GPParameterObject::PutAltered(VARIANT_BOOL altered) {
    altered_ = altered != VARIANT_FALSE;
    return S_OK;
}
HRESULT GPParameterObject::PutValidated(VARIANT_BOOL validated) {
    validated_ = validated != VARIANT_FALSE;
    return S_OK;
}
// Builds the new value in a local and commits it only on success, so a failed parse leaves the old
// value and the altered flag untouched. error may be null; otherwise it is cleared first.
// validated_ is not reset here.
HRESULT GPParameterObject::PutValueFromText(const OLECHAR* text, BSTR* error) {
    if (error) *error = nullptr;
    if (!dataType_) {
        if (error) GPText::CopyOut(u"The parameter has no data type.", error);
        return E_UNEXPECTED;
    }
    ComPtr<IGPValue> value;
    auto codes = ComPtr<ICodedValueDomain>::QueryFrom(domain_);
    ComPtr<IGPValue> code;
    // If "Low" is an entry of a coded domain, the parameter takes the value found for it and the
    // data type never sees the text. Empty text, no match or a lookup that yields no value goes to
    // ParseValue instead.
    if (codes && !GPText::View(text).empty() && codes->FindValue(text, code.Put()) == S_OK && code) {
        // A copy is kept so that the parameter and the domain do not share one value object.
        value = GPValueCopy::Of(code.Get());
    } else {
        HRESULT hr = dataType_->ParseValue(text, value.Put(), error);
        if (FAILED(hr)) return hr;
    }
    value_ = value;
    GiveTableItsColumns();
    altered_ = true;
    return S_OK;
}

HRESULT GPParameterObject::GetAltered(VARIANT_BOOL* altered) {
    return Flag(altered_, altered);
}
HRESULT GPParameterObject::GetValidated(VARIANT_BOOL* validated) {
    return Flag(validated_, validated);
}

// If the type declares three columns and the table has none, columns 0, 1 and 2 are added in that
// order. A table that already has a column is left alone, which lets the setters call this after
// each change. A value that is no table, or a type that is no value-table type, ends the call
// early.
void GPParameterObject::GiveTableItsColumns() {
    auto table = ComPtr<IValueTable>::QueryFrom(value_);
    auto tableType = ComPtr<IValueTableDataType>::QueryFrom(dataType_);
    LONG have = 0, declared = 0;
    if (!table || !tableType || FAILED(table->GetColumnCount(&have)) || have != 0 ||
        FAILED(tableType->GetColumnCount(&declared)))
        return;
    for (LONG c = 0; c < declared; ++c) {
        ComPtr<IGPDataType> column;
        if (SUCCEEDED(tableType->GetColumn(c, column.Put(), nullptr, nullptr)) && column)
            table->AddDataType(column.Get());
    }
}

// Writes one "key: value" line per property. The calls that fetch the type, value and domain texts
// are not checked for failure, because a missing text only shortens the description.
std::u16string GPParameterObject::DescriptionText() const {
    static const char16_t* const kTypes[] = {u"required", u"optional", u"derived"};
    std::u16string text = u"name: " + name_ + u"\nlabel: " + label_ + u"\ndirection: " +
                          (direction_ == GPParameterDirectionOutput ? u"output" : u"input");
    BString typeName;
    if (dataType_) dataType_->GetDisplayName(&typeName);
    text += u"\ntype: " + typeName.Str() + u"\nkind: " + kTypes[type_];
    BString value, choices;
    if (value_) value_->GetAsText(&value);
    if (domain_) domain_->GetDescription(&choices);
    // The parameter's own value wins over the default environment: with value 10 and environment
    // "cellSize" the line reads "default: 10". The environment is named only when the value has no
    // text.
    if (!value.IsEmpty())
        text += u"\ndefault: " + value.Str();
    else if (!defaultEnvironment_.empty())
        text += u"\ndefault: the \"" + defaultEnvironment_ + u"\" environment";
    if (!choices.IsEmpty()) text += u"\nchoices: " + choices.Str();
    return text;
}

HRESULT GPParameterObject::Describe(BSTR* text) {
    if (text == nullptr) return E_POINTER;
    *text = nullptr;
    try {
        return GPText::CopyOut(DescriptionText(), text);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// Copies the state flags as well as the declaration. The value is duplicated through GPValueCopy,
// so editing the clone's value in place does not alter the original, while data type, domain and
// control identifier remain the same objects for both.
HRESULT GPParameterObject::Clone(IClone** copy) {
    if (copy == nullptr) return E_POINTER;
    *copy = nullptr;
    try {
        auto* object = new GPParameterObject();
        object->name_ = name_;
        object->label_ = label_;
        object->defaultEnvironment_ = defaultEnvironment_;
        object->direction_ = direction_;
        object->type_ = type_;
        object->displayOrder_ = displayOrder_;
        object->enabled_ = enabled_;
        object->altered_ = altered_;
        object->validated_ = validated_;
        object->dataType_ = dataType_;
        object->value_ = value_ ? GPValueCopy::Of(value_.Get()) : nullptr;
        object->domain_ = domain_;
        object->controlUID_ = controlUID_;
        object->dependencies_ = dependencies_;
        *copy = static_cast<IClone*>(object);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// Two parameters count as equal when their names match exactly, case included; values, types and
// domains are not compared. An object that is no parameter gives S_OK with VARIANT_FALSE, not an
// error.
HRESULT GPParameterObject::IsEqual(IClone* other, VARIANT_BOOL* equal) {
    if (equal == nullptr) return E_POINTER;
    *equal = VARIANT_FALSE;
    auto parameter = ComPtr<IGPParameter>::QueryFrom(other);
    BString name;
    if (parameter && SUCCEEDED(parameter->GetName(&name)) && name.View() == std::u16string_view(name_))
        *equal = VARIANT_TRUE;
    return S_OK;
}

/*
 * Gives COM access to a label's value and text and to an ordered list of labels. Only the text can
 * be changed after construction, and a change shows to everyone who holds the same label.
 */
#include "platform/carto/StretchLabel.h"

#include "platform/runtime/String.h"

HRESULT StretchLabel::GetValue(double* value) {
    if (value == nullptr) return E_POINTER;
    *value = value_;
    return S_OK;
}

HRESULT StretchLabel::GetText(BSTR* text) {
    return String(text_).CopyTo(text);
}

HRESULT StretchLabel::PutText(const OLECHAR* text) {
    try {
        // Null clears the text rather than being refused.
        text_ = text ? text : u"";
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT StretchLabelList::GetCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(labels_.size());
    return S_OK;
}

HRESULT StretchLabelList::GetItem(LONG index, IStretchLabel** label) {
    if (label == nullptr) return E_POINTER;
    *label = nullptr;
    // The index counts from zero; the negative test comes first because the cast would turn -1
    // into a huge number.
    if (index < 0 || static_cast<std::size_t>(index) >= labels_.size()) return E_INVALIDARG;
    return labels_[index].CopyTo(label);
}

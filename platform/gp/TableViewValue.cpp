/*
 * Adds an inner value, a view object, two texts and a flag to the path state of its base class.
 * The setters store what they get, and Copy carries the base state and these members into a new
 * object.
 */
#include "platform/gp/TableViewValue.h"

static HostClassRegistration registration(CLSID_TableViewValue, &CreateHostObject<TableViewValue>);

HRESULT TableViewValue::GetInnerValue(IGPValue** value) {
    return inner_.CopyTo(value);
}
HRESULT TableViewValue::PutInnerValue(IGPValue* value) {
    // A value holding a reference to itself would never reach a count of zero, so it would never
    // be freed.
    if (value == static_cast<IGPValue*>(this)) return E_INVALIDARG;
    inner_ = ComPtr<IGPValue>(value);
    return S_OK;
}
HRESULT TableViewValue::PutTextA(const OLECHAR* text) {
    return GPText::Assign(textA_, text);
}
HRESULT TableViewValue::PutTextB(const OLECHAR* text) {
    return GPText::Assign(textB_, text);
}
HRESULT TableViewValue::GetTextA(BSTR* text) {
    return GPText::CopyOut(textA_, text);
}
HRESULT TableViewValue::GetTextB(BSTR* text) {
    return GPText::CopyOut(textB_, text);
}
HRESULT TableViewValue::PutFlag(VARIANT_BOOL flag) {
    flag_ = flag;
    return S_OK;
}
HRESULT TableViewValue::GetFlag(VARIANT_BOOL* flag) {
    if (flag == nullptr) return E_POINTER;
    *flag = flag_;
    return S_OK;
}
HRESULT TableViewValue::PutTableView(IUnknown* view) {
    view_ = ComPtr<IUnknown>(view);
    return S_OK;
}
HRESULT TableViewValue::GetTableView(IUnknown** view) {
    return view_.CopyTo(view);
}

// The value counts as filled with an empty path if an inner value or a view is attached; the texts
// and the flag do not count.
bool TableViewValue::HasContent() const {
    return PathValueBase::HasContent() || inner_ || view_;
}

void TableViewValue::Clear() {
    PathValueBase::Clear();
    inner_ = nullptr;
    view_ = nullptr;
}

TableViewValue* TableViewValue::Copy() const {
    auto* copy = new TableViewValue();
    CopyPathTo(*copy);
    // Both pointers are shared with the copy, so a change made inside the inner value or the view
    // shows through both.
    copy->inner_ = inner_;
    copy->view_ = view_;
    copy->textA_ = textA_;
    copy->textB_ = textB_;
    copy->flag_ = flag_;
    return copy;
}

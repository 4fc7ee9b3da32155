#include "platform/gp/GPEnvironment.h"

#include "platform/gp/GPText.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_GPEnvironment, &CreateHostObject<GPEnvironment>);

HRESULT GPEnvironment::GetName(BSTR* name) {
    return GPText::CopyOut(name_, name);
}

HRESULT GPEnvironment::GetDataType(IGPDataType** type) {
    return type_.CopyTo(type);
}

HRESULT GPEnvironment::GetValue(IGPValue** value) {
    if (value == nullptr) return E_POINTER;
    std::lock_guard guard(lock_);
    if (!value_ && type_) {
        HRESULT hr = type_->CreateEmptyValue(value_.Put());
        if (FAILED(hr)) return hr;
    }
    return value_.CopyTo(value);
}

HRESULT GPEnvironment::PutValue(IGPValue* value) {
    std::lock_guard guard(lock_);
    value_ = ComPtr<IGPValue>(value);
    return S_OK;
}

std::u16string GPEnvironment::Text() {
    std::lock_guard guard(lock_);
    BString text;
    if (value_) value_->GetAsText(&text);
    return text.Str();
}

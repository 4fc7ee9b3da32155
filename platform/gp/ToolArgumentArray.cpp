/*
 * Keeps its own copies of the arguments in the order they were added and hands out further copies,
 * so callers and the array each clear what they hold.
 */
#include "platform/gp/ToolArgumentArray.h"

#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_ToolArgumentArray, &CreateHostObject<ToolArgumentArray>);

ToolArgumentArray::~ToolArgumentArray() {
    for (auto& argument : arguments_) VariantClear(&argument);
}

HRESULT ToolArgumentArray::Add(const VARIANT* argument) {
    if (argument == nullptr) return E_POINTER;
    VARIANT copy;
    VariantInit(&copy);
    HRESULT hr = VariantCopy(&copy, argument);
    if (FAILED(hr)) return hr;
    try {
        // The vector takes over what the copy owns; if growing it throws, the handler must clear
        // the copy or its string would leak.
        arguments_.push_back(copy);
        return S_OK;
    } catch (...) {
        VariantClear(&copy);
        return E_OUTOFMEMORY;
    }
}

HRESULT ToolArgumentArray::GetCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(arguments_.size());
    return S_OK;
}

HRESULT ToolArgumentArray::GetArgument(LONG index, VARIANT* argument) {
    if (argument == nullptr) return E_POINTER;
    if (index < 0 || index >= static_cast<LONG>(arguments_.size())) return E_INVALIDARG;
    // The output is treated as uninitialised, so a caller must clear an old content first.
    VariantInit(argument);
    return VariantCopy(argument, &arguments_[index]);
}

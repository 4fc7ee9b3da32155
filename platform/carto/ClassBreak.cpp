/*
 * Stores one class's upper bound, label and colour as given and registers the class for creation
 * by its identifier; checks across classes are left to the renderer.
 */
#include "platform/carto/ClassBreak.h"

#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String.h"

static HostClassRegistration registration(CLSID_ClassBreak, &CreateHostObject<ClassBreak>);

HRESULT ClassBreak::GetUpperBound(double* bound) {
    if (bound == nullptr) return E_POINTER;
    *bound = upper_;
    return S_OK;
}

HRESULT ClassBreak::PutUpperBound(double bound) {
    upper_ = bound;
    return S_OK;
}

HRESULT ClassBreak::GetLabel(BSTR* label) {
    return String(label_).CopyTo(label);
}

HRESULT ClassBreak::PutLabel(const OLECHAR* label) {
    try {
        // A null label is stored as an empty one.
        label_ = label ? label : u"";
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ClassBreak::GetSymbol(LONG* rgb) {
    if (rgb == nullptr) return E_POINTER;
    *rgb = rgb_;
    return S_OK;
}

HRESULT ClassBreak::PutSymbol(LONG rgb) {
    // Keeps the low 24 bits only: 0xFF102030 is stored as 0x102030.
    rgb_ = rgb & 0xFFFFFF;
    return S_OK;
}

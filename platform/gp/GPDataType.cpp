/*
 * Serves the simple kinds with one class: an object holds only its kind and looks up its name and
 * value class in the GPKinds table. Each registration below ties a kind's class identifier to its
 * own creation function, which is how a type is made from an identifier.
 */
#include "platform/gp/GPDataType.h"

#include "platform/runtime/ClassTable.h"

namespace {
// The kind is a template argument because the registration takes a plain function pointer with no
// room for extra data.
template <GPKind K>
HRESULT CreateDataType(REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    GPDataType* p = nullptr;
    try {
        p = new GPDataType(K);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    // The new object starts with one reference. A successful query adds the caller's, and Release
    // drops the first; if the query fails, Release destroys the object.
    HRESULT hr = p->QueryInterface(riid, object);
    p->Release();
    return hr;
}

// These objects are built during static initialisation, so GPKinds::Info must already work then. A
// kind absent from the list below gets no registration here.
#define NCGP_REGISTER_KIND(kind)                                                    \
    HostClassRegistration kind##Registration(*GPKinds::Info(GPKind::kind).dataType, \
                                             &CreateDataType<GPKind::kind>)
NCGP_REGISTER_KIND(String);
NCGP_REGISTER_KIND(File);
NCGP_REGISTER_KIND(Folder);
NCGP_REGISTER_KIND(Boolean);
NCGP_REGISTER_KIND(Long);
NCGP_REGISTER_KIND(Double);
NCGP_REGISTER_KIND(Date);
NCGP_REGISTER_KIND(Workspace);
NCGP_REGISTER_KIND(Extent);
NCGP_REGISTER_KIND(FeatureClass);
NCGP_REGISTER_KIND(Table);
NCGP_REGISTER_KIND(RasterLayer);
NCGP_REGISTER_KIND(Layer);
NCGP_REGISTER_KIND(TableView);
NCGP_REGISTER_KIND(FeatureLayer);
NCGP_REGISTER_KIND(RasterDataset);
#undef NCGP_REGISTER_KIND
}  // namespace

HRESULT GPDataType::Clone(IClone** copy) {
    if (copy == nullptr) return E_POINTER;
    *copy = nullptr;
    try {
        *copy = new GPDataType(kind_);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT GPDataType::MakeEmptyValue(IGPValue** value) const {
    return AfCreateInstance(*GPKinds::Info(kind_).value, value);
}

bool GPDataType::Accepts(IGPValue* value, std::u16string* problem) const {
    // Types are compared by name, so the names in the kinds table must stay distinct.
    if (TypeNameOf(value) == Name()) return true;
    *problem = u"The value is not of type " + Name() + u".";
    return false;
}

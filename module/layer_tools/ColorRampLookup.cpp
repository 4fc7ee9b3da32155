/*
 * Goes from the catalogue to a search by name, to the first item found and to its ramp, and treats
 * a failure at each step as no ramp found.
 */
#include "module/layer_tools/ColorRampLookup.h"

#include "platform/com/ComPtr.h"
#include "platform/runtime/ClassTable.h"

HRESULT FindColorRampByName(const OLECHAR* name, IColorRamp** ramp) {
    if (ramp == nullptr) return E_POINTER;
    *ramp = nullptr;
    ComPtr<IColorRampCatalog> catalog;
    if (FAILED(AfCreateInstance(CLSID_ColorRampCatalog, catalog.Put())) || !catalog) return S_OK;
    ComPtr<IColorRampCatalogItems> items;
    if (catalog->FindItems(0, 2, name, VARIANT_TRUE, 0, VARIANT_FALSE, items.Put()) != S_OK || !items)
        return S_OK;
    ComPtr<IColorRampCatalogItem> item;
    if (items->Next(item.Put()) != S_OK || !item) return S_OK;
    ComPtr<IUnknown> object;
    item->GetColorRamp(u"", u"", object.Put());
    // QueryInterface gives the caller a reference of its own, independent of the local pointers
    // released here.
    if (object) object->QueryInterface(IColorRamp::iid, reinterpret_cast<void**>(ramp));
    return S_OK;
}

/*
 * Copies the fixed dimension positions of a layer definition out of its COM setter into three
 * vectors that share one index. Both arrays are checked against the number of names before an
 * element is read, so one loop bound serves all three. An object without a setter gives an empty
 * result, while a setter that fails or disagrees with itself throws, so no position is dropped
 * unnoticed.
 */
#include "platform/netcdf/DefinitionPositions.h"

#include "platform/com/ComPtr.h"
#include "platform/com/SafeArray.h"
#include "platform/netcdf/ILayerDefinition.h"
#include "platform/netcdf/NcError.h"
#include "platform/netcdf/StringArray.h"

DefinitionPositions DefinitionPositions::Of(IUnknown* definition) {
    DefinitionPositions fixed;
    auto setter = ComPtr<IDimensionValueSetter>::QueryFrom(definition);
    if (!setter) return fixed;
    ComPtr<IStringArray> names;
    Variant values, indexes;
    if (FAILED(setter->GetDimensionList(names.Put())) || FAILED(setter->GetPropertyA(values.Put())) ||
        FAILED(setter->GetPropertyB(indexes.Put())))
        throw NcError(E_FAIL, "cannot read the dimension positions of the layer definition");
    fixed.names = StringArray::ToUtf8(names.Get());
    const size_t n = fixed.names.size();
    // parray shares its storage with the other members of the VARIANT and is a pointer to an array
    // only when VT_ARRAY is set.
    const SAFEARRAY* va = (values.Type() & VT_ARRAY) ? values.Get().parray : nullptr;
    const SAFEARRAY* ia = (indexes.Type() & VT_ARRAY) ? indexes.Get().parray : nullptr;
    if (va == nullptr || ia == nullptr || SafeArrayElementCount(va) != n || SafeArrayElementCount(ia) != n)
        throw NcError(E_FAIL, "the layer definition's dimension positions do not match its dimension list");
    for (size_t i = 0; i < n; ++i) {
        // Elements are counted from 0, the lower bound DimensionSelections gives its arrays.
        const LONG at = static_cast<LONG>(i);
        VARIANT v;
        VariantInit(&v);
        LONG index = -1;
        if (FAILED(SafeArrayGetElement(va, &at, &v)) || FAILED(SafeArrayGetElement(ia, &at, &index)))
            throw NcError(E_FAIL, "cannot read the dimension positions of the layer definition");
        fixed.values.push_back(Variant::Attach(&v));
        fixed.indexes.push_back(index);
    }
    return fixed;
}

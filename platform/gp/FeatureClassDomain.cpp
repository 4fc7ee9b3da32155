/*
 * Keeps two independent lists of numeric codes, one for feature types and one for shape types, in
 * the order they were added and with duplicates kept. Both pairs of count and index methods go
 * through the same two helpers, so they check arguments alike. Only the shape types reach the
 * description; the feature types are there for callers to read.
 */
#include "platform/gp/FeatureClassDomain.h"

#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_FeatureClassDomain, &CreateHostObject<FeatureClassDomain>);

// Valid indexes run from 0 to the count less one. On a bad index the output is left untouched.
static HRESULT Get(const std::vector<LONG>& list, LONG index, LONG* out) {
    if (out == nullptr) return E_POINTER;
    if (index < 0 || index >= static_cast<LONG>(list.size())) return E_INVALIDARG;
    *out = list[index];
    return S_OK;
}

static HRESULT Count(const std::vector<LONG>& list, LONG* out) {
    if (out == nullptr) return E_POINTER;
    *out = static_cast<LONG>(list.size());
    return S_OK;
}

HRESULT FeatureClassDomain::AddFeatureType(LONG featureType) {
    featureTypes_.push_back(featureType);
    return S_OK;
}
HRESULT FeatureClassDomain::AddShapeType(LONG shapeType) {
    shapeTypes_.push_back(shapeType);
    return S_OK;
}
HRESULT FeatureClassDomain::GetFeatureTypeCount(LONG* count) {
    return Count(featureTypes_, count);
}
HRESULT FeatureClassDomain::GetFeatureType(LONG index, LONG* type) {
    return Get(featureTypes_, index, type);
}
HRESULT FeatureClassDomain::GetShapeTypeCount(LONG* count) {
    return Count(shapeTypes_, count);
}
HRESULT FeatureClassDomain::GetShapeType(LONG index, LONG* type) {
    return Get(shapeTypes_, index, type);
}

std::u16string FeatureClassDomain::Description() const {
    std::u16string text;
    // Shape codes 1 and 3 give "point, polyline"; with no shape types the text is empty.
    for (LONG shape : shapeTypes_) {
        if (!text.empty()) text += u", ";
        text += shape == 1 ? u"point" : shape == 2 ? u"multipoint" : shape == 3 ? u"polyline" : u"polygon";
    }
    return text;
}

// The lists are copied whole, so types added to the copy later do not show up in this domain.
FeatureClassDomain* FeatureClassDomain::Copy() const {
    auto* copy = new FeatureClassDomain();
    copy->featureTypes_ = featureTypes_;
    copy->shapeTypes_ = shapeTypes_;
    return copy;
}

/*
 * Builds and compares spatial references, holding the horizontal and vertical parts in separate
 * OGR objects. Text is parsed once and then split: the horizontal part is extracted from a
 * compound, and its vertical node is parsed again as a system of its own. The two are joined only
 * in ForOutput. Horizontal systems built here are set to x-first axis order, which the rest of the
 * class relies on.
 */
#include "platform/features/SpatialReference.h"

#include <ogr_spatialref.h>

#include "platform/features/FeatureError.h"
#include "platform/features/GdalLibrary.h"

namespace features {

namespace {

// Authorities may define latitude before longitude; this strategy makes x the longitude or easting
// regardless. It is a setting of the object, so a newly made OGRSpatialReference needs it again.
std::unique_ptr<OGRSpatialReference> TraditionalOrder(std::unique_ptr<OGRSpatialReference> srs) {
    srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
}

// The horizontal part of a reference that may be compound.
std::unique_ptr<OGRSpatialReference> HorizontalPart(const OGRSpatialReference& srs) {
    // A plain system is cloned because the caller keeps its own object.
    if (!srs.IsCompound()) return TraditionalOrder(std::unique_ptr<OGRSpatialReference>(srs.Clone()));
    auto horizontal = std::make_unique<OGRSpatialReference>();
    horizontal->CopyGeogCSFrom(&srs);
    // The geographic base copied above is enough for a geographic compound. A projected one also
    // needs its projection, so a copy is stripped of its vertical part and read back over the
    // base; the copy is needed because StripVertical changes the object it is called on.
    if (srs.IsProjected()) {
        char* wkt = nullptr;
        OGRSpatialReference copy(srs);
        copy.StripVertical();
        copy.exportToWkt(&wkt);
        horizontal->importFromWkt(wkt);
        CPLFree(wkt);
    }
    return TraditionalOrder(std::move(horizontal));
}

}  // namespace

SpatialReference::SpatialReference(std::unique_ptr<OGRSpatialReference> horizontal)
    : horizontal_(std::move(horizontal)) {}

// Defined here because the header only declares OGRSpatialReference, and unique_ptr needs the full
// type to delete it.
SpatialReference::~SpatialReference() = default;

std::shared_ptr<SpatialReference> SpatialReference::FromText(const std::string& text) {
    EnsureGdalDrivers();
    OGRSpatialReference srs;
    if (text.empty() || srs.SetFromUserInput(text.c_str()) != OGRERR_NONE)
        ThrowGdalError("the coordinate system \"" + text + "\" cannot be read");
    // Text that holds only a vertical system parses without error and is turned away here.
    if (!srs.IsGeographic() && !srs.IsProjected())
        throw FeatureError("the coordinate system \"" + text + "\" is neither geographic nor projected");
    // The constructor is private, so make_shared cannot reach it and the object is made with new.
    auto made = std::shared_ptr<SpatialReference>(new SpatialReference(HorizontalPart(srs)));
    if (srs.IsCompound()) {
        OGRSpatialReference vertical;
        const OGR_SRSNode* node = srs.GetAttrNode("VERT_CS");
        char* wkt = nullptr;
        if (node != nullptr && node->exportToWkt(&wkt) == OGRERR_NONE) {
            made->vertical_ = VerticalCoordinateSystem::FromText(wkt);
            CPLFree(wkt);
        }
    }
    return made;
}

std::shared_ptr<SpatialReference> SpatialReference::FromCode(int code) {
    EnsureGdalDrivers();
    auto srs = std::make_unique<OGRSpatialReference>();
    if (srs->importFromEPSG(code) != OGRERR_NONE)
        ThrowGdalError("EPSG:" + std::to_string(code) + " cannot be made");
    return std::shared_ptr<SpatialReference>(new SpatialReference(TraditionalOrder(std::move(srs))));
}

// The horizontal system is copied, but the vertical one is shared: SetUnit on it shows in both
// objects, while SetVertical affects just the one it is called on.
std::shared_ptr<SpatialReference> SpatialReference::Clone() const {
    auto copy = std::shared_ptr<SpatialReference>(
        new SpatialReference(TraditionalOrder(std::unique_ptr<OGRSpatialReference>(horizontal_->Clone()))));
    copy->vertical_ = vertical_;
    return copy;
}

bool SpatialReference::IsProjected() const {
    return horizontal_->IsProjected() != 0;
}

bool SpatialReference::IsGeographic() const {
    return horizontal_->IsGeographic() != 0;
}

std::string SpatialReference::Name() const {
    const char* name = horizontal_->GetName();
    return name ? name : "";
}

// A code from another authority also gives 0, so 0 means "no EPSG code" and not "no code".
int SpatialReference::Code() const {
    const char* authority = horizontal_->GetAuthorityName(nullptr);
    const char* code = horizontal_->GetAuthorityCode(nullptr);
    if (authority == nullptr || code == nullptr || std::string(authority) != "EPSG") return 0;
    return std::atoi(code);
}

void SpatialReference::SetVertical(std::shared_ptr<VerticalCoordinateSystem> vertical) {
    vertical_ = std::move(vertical);
}

bool SpatialReference::IsSame(const SpatialReference& other) const {
    const char* options[] = {"IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES", nullptr};
    if (!horizontal_->IsSame(other.horizontal_.get(), options)) return false;
    // Reached when at least one side has no vertical system: the same only if both have none.
    if (!vertical_ || !other.vertical_) return !vertical_ && !other.vertical_;
    return vertical_->Ogr().IsSame(&other.vertical_->Ogr()) != 0;
}

double SpatialReference::XYTolerance() const {
    if (IsGeographic()) return 1e-8;
    const double metres = horizontal_->GetLinearUnits(static_cast<const char**>(nullptr));
    // The tolerance is a fixed length in metres converted to the system's unit: with feet of
    // 0.3048 m it is 1e-6 / 0.3048, about 3.28e-6 feet. A unit length that is not positive is
    // treated as metres.
    return metres > 0 ? 1e-6 / metres : 1e-6;
}

std::unique_ptr<OGRSpatialReference> SpatialReference::ForOutput() const {
    if (!vertical_) return std::unique_ptr<OGRSpatialReference>(horizontal_->Clone());
    auto compound = std::make_unique<OGRSpatialReference>();
    const std::string name = Name() + " + " + vertical_->Name();
    if (compound->SetCompoundCS(name.c_str(), horizontal_.get(), &vertical_->Ogr()) != OGRERR_NONE)
        ThrowGdalError("the compound coordinate system " + name + " cannot be made");
    // The compound is a new object with GDAL's default axis handling, so the x-first order of the
    // horizontal part has to be set again.
    return TraditionalOrder(std::move(compound));
}

}  // namespace features

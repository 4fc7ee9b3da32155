/*
 * Wraps an OGR reference that describes heights or depths and answers questions about its name and
 * unit. Both factories check that the parsed system is vertical before wrapping it, so the other
 * methods can ask for the VERT_CS unit directly. Objects are handed out by shared pointer, and
 * SetUnit changes the wrapped system in place, so each holder sees the new unit.
 */
#include "platform/features/VerticalCoordinateSystem.h"

#include <ogr_spatialref.h>

#include <cmath>

#include "platform/features/FeatureError.h"
#include "platform/features/GdalLibrary.h"

namespace features {

VerticalCoordinateSystem::VerticalCoordinateSystem(std::unique_ptr<OGRSpatialReference> srs)
    : srs_(std::move(srs)) {}

// Defined where OGRSpatialReference is a complete type, as unique_ptr requires.
VerticalCoordinateSystem::~VerticalCoordinateSystem() = default;

std::shared_ptr<VerticalCoordinateSystem> VerticalCoordinateSystem::FromText(const std::string& text) {
    EnsureGdalDrivers();
    auto srs = std::make_unique<OGRSpatialReference>();
    if (srs->SetFromUserInput(text.c_str()) != OGRERR_NONE)
        ThrowGdalError("the vertical coordinate system \"" + text + "\" cannot be read");
    // IsVertical is also true for a compound that contains a vertical system, so compounds are
    // ruled out separately. Callers must be ready for null here, unlike in FromCode, which throws.
    if (!srs->IsVertical() || srs->IsCompound()) return nullptr;
    return std::shared_ptr<VerticalCoordinateSystem>(new VerticalCoordinateSystem(std::move(srs)));
}

std::shared_ptr<VerticalCoordinateSystem> VerticalCoordinateSystem::FromCode(int code) {
    EnsureGdalDrivers();
    auto srs = std::make_unique<OGRSpatialReference>();
    if (srs->importFromEPSG(code) != OGRERR_NONE || !srs->IsVertical())
        ThrowGdalError("EPSG:" + std::to_string(code) + " is no vertical coordinate system");
    return std::shared_ptr<VerticalCoordinateSystem>(new VerticalCoordinateSystem(std::move(srs)));
}

std::string VerticalCoordinateSystem::Name() const {
    const char* name = srs_->GetName();
    return name ? name : "";
}

std::string VerticalCoordinateSystem::UnitName() const {
    const char* name = nullptr;
    srs_->GetTargetLinearUnits("VERT_CS", &name);
    return name ? name : "";
}

// The length of one unit in metres: 1 for metres, 0.3048 for feet.
double VerticalCoordinateSystem::MetresPerUnit() const {
    return srs_->GetTargetLinearUnits("VERT_CS", static_cast<const char**>(nullptr));
}

bool VerticalCoordinateSystem::SameUnit(double metresPerUnit) const {
    // The tolerance is relative to the unit's length, about 3e-13 for a foot. It absorbs rounding
    // but keeps the foot and the US survey foot apart, whose lengths differ by two parts in a
    // million.
    return std::fabs(MetresPerUnit() - metresPerUnit) <= 1e-12 * std::fabs(metresPerUnit);
}

void VerticalCoordinateSystem::SetUnit(const std::string& name, double metresPerUnit) {
    if (srs_->SetTargetLinearUnits("VERT_CS", name.c_str(), metresPerUnit) != OGRERR_NONE)
        ThrowGdalError("the vertical unit \"" + name + "\" cannot be set");
}

}  // namespace features

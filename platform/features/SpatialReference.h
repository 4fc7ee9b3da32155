#pragma once
// A spatial reference: a horizontal coordinate system (geographic or projected) with an optional vertical
// coordinate system, with x as longitude or easting whatever the authority's axis order. What outputs store
// is the compound of both when there is a vertical system.

#include <memory>
#include <string>

#include "platform/features/VerticalCoordinateSystem.h"

class OGRSpatialReference;

namespace features {

class SpatialReference {
  public:
    // Throws a FeatureError for text GDAL cannot read or that holds no horizontal system.
    static std::shared_ptr<SpatialReference> FromText(const std::string& text);
    // Throws a FeatureError for an unknown code.
    static std::shared_ptr<SpatialReference> FromCode(int code);
    ~SpatialReference();
    std::shared_ptr<SpatialReference> Clone() const;

    bool IsProjected() const;
    bool IsGeographic() const;
    std::string Name() const;
    // The horizontal system's EPSG code, 0 when it has none.
    int Code() const;

    const std::shared_ptr<VerticalCoordinateSystem>& Vertical() const { return vertical_; }
    // Null removes the vertical system.
    void SetVertical(std::shared_ptr<VerticalCoordinateSystem> vertical);

    // The same horizontal system and the same vertical system (or none on both).
    bool IsSame(const SpatialReference& other) const;
    // The smallest distance told apart: a thousandth of a millimetre in metres or feet, about as much in
    // degrees.
    double XYTolerance() const;

    const OGRSpatialReference& Horizontal() const { return *horizontal_; }
    // What an output stores: the horizontal system, or the compound with the vertical one.
    std::unique_ptr<OGRSpatialReference> ForOutput() const;

  private:
    explicit SpatialReference(std::unique_ptr<OGRSpatialReference> horizontal);
    std::unique_ptr<OGRSpatialReference> horizontal_;
    std::shared_ptr<VerticalCoordinateSystem> vertical_;
};

}  // namespace features

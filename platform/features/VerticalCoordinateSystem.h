#pragma once
// A vertical coordinate system (a datum, an axis direction and a linear unit), made from text or an EPSG
// code.

#include <memory>
#include <string>

class OGRSpatialReference;

namespace features {

class VerticalCoordinateSystem {
  public:
    // Throws a FeatureError for text GDAL cannot read; null for text that reads as something other than a
    // vertical system.
    static std::shared_ptr<VerticalCoordinateSystem> FromText(const std::string& text);
    // Throws a FeatureError for a code that is not a vertical system (5829: height, 5831: depth).
    static std::shared_ptr<VerticalCoordinateSystem> FromCode(int code);
    ~VerticalCoordinateSystem();

    std::string Name() const;
    std::string UnitName() const;
    double MetresPerUnit() const;
    // The unit is as long as metresPerUnit metres.
    bool SameUnit(double metresPerUnit) const;
    void SetUnit(const std::string& name, double metresPerUnit);

    const OGRSpatialReference& Ogr() const { return *srs_; }

  private:
    explicit VerticalCoordinateSystem(std::unique_ptr<OGRSpatialReference> srs);
    std::unique_ptr<OGRSpatialReference> srs_;
};

}  // namespace features

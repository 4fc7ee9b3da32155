#pragma once
// The space-time reference of an entry: its horizontal coordinate system as WKT, its vertical axis and its
// time axis.

#include <memory>
#include <string>
#include <utility>

#include "platform/dsg/TimeReference.h"

namespace VornDSG::SpaceTime {

class SpaceTimeReference {
  public:
    struct Vertical {
        bool present = false;  // the entry has a vertical coordinate
        std::string units;     // its units attribute
        std::string wkt;       // a vertical coordinate system the file names, or empty
        bool up = true;        // values grow upwards
    };

    SpaceTimeReference(std::string wkt, Vertical vertical,
                       std::shared_ptr<const SpaceTime::TimeReference> time);

    // Horizontal coordinate system as WKT; empty when the file names none.
    const std::string& WKT() const { return wkt_; }
    // Vertical coordinate system as WKT; empty when the file names none.
    const std::string& VWKT() const { return vertical_.wkt; }
    // The vertical units text and metres per unit (1 when the units are not a length the units database
    // knows, pressures included).
    std::pair<std::string, double> ZUnits() const { return {vertical_.units, metresPerUnit_}; }
    // A vertical coordinate system is needed: the entry has z.
    bool bNeedVCS() const { return vertical_.present; }
    bool bZUp() const { return vertical_.up; }
    bool bPressureUnits() const { return pressure_; }
    // One pascal in the vertical units (NaN unless they are a pressure).
    double _1Pascal() const { return onePascal_; }
    std::shared_ptr<const ::VornDSG::SpaceTime::TimeReference> TimeReference() const { return time_; }

  private:
    std::string wkt_;
    Vertical vertical_;
    double metresPerUnit_ = 1.0;
    bool pressure_ = false;
    double onePascal_;
    std::shared_ptr<const ::VornDSG::SpaceTime::TimeReference> time_;
};

}  // namespace VornDSG::SpaceTime

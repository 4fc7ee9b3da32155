#pragma once
// A named colour ramp of RGB stops.

#include <string>
#include <vector>

#include "platform/carto/IColorRamp.h"
#include "platform/com/ComObject.h"

struct ColorStop {
    double position;  // in [0, 1], increasing along the ramp
    LONG rgb;         // 0xRRGGBB
};

class ColorRamp final : public ComObject<ColorRamp, IColorRamp> {
  public:
    // Stops are sorted by position; a ramp without stops is black throughout.
    ColorRamp(std::u16string name, std::vector<ColorStop> stops);

    HRESULT GetName(BSTR* name) override;
    HRESULT GetStopCount(LONG* count) override;
    HRESULT GetStop(LONG index, double* position, LONG* rgb) override;
    HRESULT GetColorAt(double t, LONG* rgb) override;

    // The colour at t, for callers inside the library.
    LONG ColorAt(double t) const;

  private:
    std::u16string name_;
    std::vector<ColorStop> stops_;
};

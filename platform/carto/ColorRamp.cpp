/*
 * Turns a position between 0 and 1 into a colour by blending the two stops around it. The
 * constructor sorts the stops once, and the lookup relies on that order; GetColorAt is the
 * interface's way into ColorAt.
 */
#include "platform/carto/ColorRamp.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/String.h"

namespace {

// Blends each 8-bit channel on its own; f must lie in 0 to 1 to keep a channel within its byte.
// Halfway from 0x0000FF to 0x00FFFF, green is 127.5, rounded to 128, giving 0x0080FF.
LONG Mix(LONG a, LONG b, double f) {
    LONG out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= static_cast<LONG>(std::lround(ca + (cb - ca) * f)) << shift;
    }
    return out;
}

}  // namespace

ColorRamp::ColorRamp(std::u16string name, std::vector<ColorStop> stops)
    : name_(std::move(name)), stops_(std::move(stops)) {
    // Stable, so stops sharing a position keep their given order: the first colours that exact
    // position, the last starts the blend above it.
    std::stable_sort(stops_.begin(), stops_.end(),
                     [](const ColorStop& a, const ColorStop& b) { return a.position < b.position; });
}

HRESULT ColorRamp::GetName(BSTR* name) {
    return String(name_).CopyTo(name);
}

HRESULT ColorRamp::GetStopCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(stops_.size());
    return S_OK;
}

HRESULT ColorRamp::GetStop(LONG index, double* position, LONG* rgb) {
    if (position == nullptr || rgb == nullptr) return E_POINTER;
    if (index < 0 || static_cast<std::size_t>(index) >= stops_.size()) return E_INVALIDARG;
    *position = stops_[index].position;
    *rgb = stops_[index].rgb;
    return S_OK;
}

HRESULT ColorRamp::GetColorAt(double t, LONG* rgb) {
    if (rgb == nullptr) return E_POINTER;
    *rgb = ColorAt(t);
    return S_OK;
}

LONG ColorRamp::ColorAt(double t) const {
    if (stops_.empty()) return 0;
    // A NaN would pass through clamp and fail every comparison below, ending at the last colour;
    // it takes the low end instead.
    if (std::isnan(t)) t = 0;
    t = std::clamp(t, 0.0, 1.0);
    if (t <= stops_.front().position) return stops_.front().rgb;
    for (std::size_t i = 1; i < stops_.size(); ++i) {
        const ColorStop& lo = stops_[i - 1];
        const ColorStop& hi = stops_[i];
        if (t <= hi.position) {
            const double span = hi.position - lo.position;
            return span > 0 ? Mix(lo.rgb, hi.rgb, (t - lo.position) / span) : hi.rgb;
        }
    }
    return stops_.back().rgb;
}

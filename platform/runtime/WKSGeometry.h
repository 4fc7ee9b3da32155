#pragma once
// Plain coordinate structures. An envelope built by default is empty: its bounds are NaN, it contains
// nothing, and its sizes are NaN. Including a point in an empty envelope makes the envelope that point.

#include <cmath>
#include <limits>

struct WKSPoint {
    double X = 0;
    double Y = 0;
};

struct WKSPointZ {
    double X = 0;
    double Y = 0;
    double Z = 0;
};

struct WKSEnvelope {
    double XMin = std::numeric_limits<double>::quiet_NaN();
    double YMin = std::numeric_limits<double>::quiet_NaN();
    double XMax = std::numeric_limits<double>::quiet_NaN();
    double YMax = std::numeric_limits<double>::quiet_NaN();

    // Empty when a bound is NaN or a minimum exceeds its maximum.
    bool IsEmpty() const { return !(XMin <= XMax && YMin <= YMax); }
    void SetEmpty() { *this = WKSEnvelope(); }
    double Width() const { return IsEmpty() ? std::numeric_limits<double>::quiet_NaN() : XMax - XMin; }
    double Height() const { return IsEmpty() ? std::numeric_limits<double>::quiet_NaN() : YMax - YMin; }
    // The larger of width and height (NaN when empty).
    double MaxDimension() const { return std::fmax(Width(), Height()); }
    // Grows the envelope to hold the point; a point with a NaN coordinate changes nothing.
    void Include(double x, double y) {
        if (std::isnan(x) || std::isnan(y)) return;
        if (IsEmpty()) {
            XMin = XMax = x;
            YMin = YMax = y;
            return;
        }
        XMin = std::fmin(XMin, x), XMax = std::fmax(XMax, x);
        YMin = std::fmin(YMin, y), YMax = std::fmax(YMax, y);
    }
    bool Contains(double x, double y) const {
        return !IsEmpty() && x >= XMin && x <= XMax && y >= YMin && y <= YMax;
    }
};

// The z range is optional: NaN z bounds on a non-empty envelope mean "no z".
struct WKSEnvelopeZ {
    double XMin = std::numeric_limits<double>::quiet_NaN();
    double YMin = std::numeric_limits<double>::quiet_NaN();
    double ZMin = std::numeric_limits<double>::quiet_NaN();
    double XMax = std::numeric_limits<double>::quiet_NaN();
    double YMax = std::numeric_limits<double>::quiet_NaN();
    double ZMax = std::numeric_limits<double>::quiet_NaN();

    // Empty when the x or y range is (z does not decide emptiness).
    bool IsEmpty() const { return !(XMin <= XMax && YMin <= YMax); }
    bool HasZ() const { return !IsEmpty() && ZMin <= ZMax; }
    void SetEmpty() { *this = WKSEnvelopeZ(); }
    double Width() const { return IsEmpty() ? std::numeric_limits<double>::quiet_NaN() : XMax - XMin; }
    double Height() const { return IsEmpty() ? std::numeric_limits<double>::quiet_NaN() : YMax - YMin; }
    double Depth() const { return HasZ() ? ZMax - ZMin : std::numeric_limits<double>::quiet_NaN(); }
    // The largest side: width, height and, when there is a z range, depth (NaN when empty).
    double MaxDimension() const {
        if (IsEmpty()) return std::numeric_limits<double>::quiet_NaN();
        const double xy = std::fmax(Width(), Height());
        return HasZ() ? std::fmax(xy, Depth()) : xy;
    }
    // Grows the envelope to hold the point; NaN x or y changes nothing, a NaN z leaves the z range as it is.
    void Include(double x, double y, double z) {
        if (std::isnan(x) || std::isnan(y)) return;
        if (IsEmpty()) {
            XMin = XMax = x;
            YMin = YMax = y;
        } else {
            XMin = std::fmin(XMin, x), XMax = std::fmax(XMax, x);
            YMin = std::fmin(YMin, y), YMax = std::fmax(YMax, y);
        }
        if (!std::isnan(z)) {
            ZMin = std::isnan(ZMin) ? z : std::fmin(ZMin, z);
            ZMax = std::isnan(ZMax) ? z : std::fmax(ZMax, z);
        }
    }
    WKSEnvelope XY() const { return WKSEnvelope{XMin, YMin, XMax, YMax}; }
};

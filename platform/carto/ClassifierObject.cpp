/*
 * Frames inner class breaks with their bounds, keeping only rising candidates; equal bounds still
 * give two breaks, so one class.
 */
#include "platform/carto/ClassifierObject.h"

std::vector<double> BoundedBreaks(double minimum, const std::vector<double>& inner, double maximum) {
    std::vector<double> breaks{minimum};
    for (double b : inner)
        if (b > breaks.back() && b < maximum) breaks.push_back(b);
    breaks.push_back(maximum);
    return breaks;
}

#pragma once
// The reader's values as field values: NcVariant to VARIANT, time values to dates, and the analysis extent
// as an envelope in an entry's coordinates.

#include <memory>

#include "platform/dsg/NcVariant.h"
#include "platform/dsg/TimeReference.h"
#include "platform/runtime/Variant.h"
#include "platform/runtime/WKSGeometry.h"

namespace features {
class SpatialReference;
}

// Signed bytes become VT_INT, text VT_BSTR (UTF-8 to UTF-16), no value VT_NULL. Throws std::runtime_error
// "unknown nc variant type" for an array.
Variant NcVariantToVariant(const VornDSG::NcVariant& value);
// A date of a time value; null for a time without a date (NaN, infinite, outside the years a date holds, a
// time axis without valid units), never a date made from a garbage number.
Variant TimeToVariantDate(const VornDSG::SpaceTime::TimeReference& reference, double time);
// The extent (in the output's coordinates) as an envelope in the entry's: the box around its edges carried
// over. No extent gives the empty envelope (no restriction). Throws a FeatureError when the extent cannot be
// carried over.
WKSEnvelopeZ ExtentToWKSEnvelopeZ(const WKSEnvelope* extent,
                                  const std::shared_ptr<const features::SpatialReference>& output,
                                  const std::shared_ptr<const features::SpatialReference>& entry);

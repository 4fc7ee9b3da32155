/*
 * Converts what the reader delivers into what fields and filters take. A value goes through a
 * visitor with one overload per alternative, a time goes by way of FILETIME to an automation date,
 * and an extent is carried point by point from the output's coordinates into the entry's. A time
 * without a date becomes null, whereas an array value or an extent that cannot be carried over
 * throws.
 */
#include "module/dsg_tools/DsgValueConversions.h"

#include <cmath>
#include <stdexcept>

#include "platform/com/TextEncoding.h"
#include "platform/features/FeatureError.h"
#include "platform/features/Projection.h"
#include "platform/features/SpatialReference.h"
#include "platform/runtime/DateTime.h"

namespace {

// The overload is picked by the alternative held, so a new alternative needs its own; without one
// it could slip through an implicit conversion.
struct ToVariant {
    VARIANT operator()(std::monostate) const { return Make(VT_NULL); }
    VARIANT operator()(uint8_t v) const {
        VARIANT r = Make(VT_UI1);
        r.bVal = v;
        return r;
    }
    VARIANT operator()(int8_t v) const {
        // A -1 stays -1 in intVal; the unsigned VT_UI1 used above would hold 255.
        VARIANT r = Make(VT_INT);
        r.intVal = v;
        return r;
    }
    VARIANT operator()(int16_t v) const {
        VARIANT r = Make(VT_I2);
        r.iVal = v;
        return r;
    }
    VARIANT operator()(int32_t v) const {
        VARIANT r = Make(VT_I4);
        r.lVal = v;
        return r;
    }
    VARIANT operator()(uint32_t v) const {
        VARIANT r = Make(VT_UINT);
        r.uintVal = v;
        return r;
    }
    VARIANT operator()(int64_t v) const {
        VARIANT r = Make(VT_I8);
        r.llVal = v;
        return r;
    }
    VARIANT operator()(uint64_t v) const {
        VARIANT r = Make(VT_UI8);
        r.ullVal = v;
        return r;
    }
    VARIANT operator()(float v) const {
        VARIANT r = Make(VT_R4);
        r.fltVal = v;
        return r;
    }
    VARIANT operator()(double v) const {
        VARIANT r = Make(VT_R8);
        r.dblVal = v;
        return r;
    }
    VARIANT operator()(const std::string& v) const {
        VARIANT r = Make(VT_BSTR);
        // Going through c_str() ends the text at its first NUL, so "ab" padded with NULs to a
        // fixed width is stored as two characters.
        const std::u16string wide = TextEncoding::Utf8ToUtf16(std::string_view(v.c_str()));
        r.bstrVal = SysAllocString(std::u16string_view(wide));
        if (r.bstrVal == nullptr) throw std::bad_alloc();
        return r;
    }
    VARIANT operator()(const VornDSG::NcVariantArray&) const {
        throw std::runtime_error("unknown nc variant type");
    }

    static VARIANT Make(VARTYPE type) {
        VARIANT v;
        VariantInit(&v);
        v.vt = type;
        return v;
    }
};

}  // namespace

Variant NcVariantToVariant(const VornDSG::NcVariant& value) {
    VARIANT raw = std::visit(ToVariant(), value.base());
    return Variant::Attach(&raw);
}

Variant TimeToVariantDate(const VornDSG::SpaceTime::TimeReference& reference, double time) {
    if (!std::isfinite(time)) return Variant::Null();
    const FILETIME fileTime = reference.ToFileTime(time);
    DATE date = 0;
    // The second conversion runs only on a valid FILETIME. A failure of either test gives null, so
    // the initial 0 of date is not returned as if it were a real day.
    if (!VornDSG::SpaceTime::TimeReference::s_bValid(fileTime) ||
        FAILED(FileTimeToAutomationDate(fileTime, &date)))
        return Variant::Null();
    return Variant::FromDate(date);
}

WKSEnvelopeZ ExtentToWKSEnvelopeZ(const WKSEnvelope* extent,
                                  const std::shared_ptr<const features::SpatialReference>& output,
                                  const std::shared_ptr<const features::SpatialReference>& entry) {
    WKSEnvelopeZ envelope;
    if (extent == nullptr || extent->IsEmpty()) return envelope;
    if (!output || !entry || output->IsSame(*entry)) {
        // A missing reference is treated like an identical one: the corners are taken unchanged.
        // The extent has no z, hence the NaN.
        envelope.Include(extent->XMin, extent->YMin, NAN);
        envelope.Include(extent->XMax, extent->YMax, NAN);
        return envelope;
    }
    // Points along every edge, so that a box whose edges bend in the entry's coordinates is still covered.
    constexpr int kSteps = 16;
    std::vector<double> xs, ys;
    // Seventeen positions on each of four edges make 68 points, corners repeated. For x from 0 to
    // 160, i = 0, 1 and 16 give 0, 10 and 160.
    for (int i = 0; i <= kSteps; ++i) {
        const double fx = extent->XMin + (extent->XMax - extent->XMin) * i / kSteps;
        const double fy = extent->YMin + (extent->YMax - extent->YMin) * i / kSteps;
        for (const auto& [x, y] : {std::pair{fx, extent->YMin}, std::pair{fx, extent->YMax},
                                   std::pair{extent->XMin, fy}, std::pair{extent->XMax, fy}}) {
            xs.push_back(x);
            ys.push_back(y);
        }
    }
    // From output to entry, the reverse of the projection DsgWriterFrame::BeginEntry makes for the
    // points.
    features::Projection projection(output, entry);
    projection.Apply(xs.data(), ys.data(), static_cast<int>(xs.size()));
    for (size_t i = 0; i < xs.size(); ++i) envelope.Include(xs[i], ys[i], NAN);
    // An empty envelope means no restriction, so returning it here would let the whole entry
    // through.
    if (envelope.IsEmpty())
        throw features::FeatureError("the analysis extent cannot be carried into the data's coordinates");
    return envelope;
}

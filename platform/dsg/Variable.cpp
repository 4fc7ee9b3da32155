/*
 * Turns the raw numbers and characters of one NetCDF variable into values, recognising on the way
 * the elements that hold no value. The constructor copies the attributes into members, as long
 * double and again as double, and the decoding methods then only read them. A caller fills a
 * RawBlock with Read and decodes it element by element (Decode, DecodeDouble) or in runs
 * (StartArray followed by DecodeRun, or DecodeDoubles). Both routes test the raw value, before
 * unpacking, against the same fill, missing values and limits, so a change to the rules has to be
 * made in both.
 */
#include "platform/dsg/Variable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "platform/ncio/NcTypeDispatch.h"

namespace VornDSG {

using VornNetCDFDSG::NcAttribute;
using VornNetCDFDSG::NcSchema;
using VornNetCDFDSG::NcVariableInfo;
using VornNetCDFDSG::RawBlock;

namespace {

// Used when a variable has no numeric _FillValue. Returns false and leaves fill untouched for
// one-byte types and for types that are not numbers; the caller then has no fill test at all.
bool DefaultFill(nc_type type, long double& fill) {
    return ncio::VisitNcNumber(
        type,
        [&]<typename T>() {
            if constexpr (sizeof(T) == 1) {
                return false;  // bytes have no default fill; every byte value is data
            } else {
                fill = static_cast<long double>(ncio::NcDefaultFill<T>());
                return true;
            }
        },
        [] { return false; });
}

// The value alternative that a number of type T is delivered as (unsigned shorts widen to int32).
template <typename T>
using Delivered = std::conditional_t<
    std::is_same_v<T, unsigned short>, int32_t,
    std::conditional_t<std::is_same_v<T, long long>, int64_t,
                       std::conditional_t<std::is_same_v<T, unsigned long long>, uint64_t, T>>>;

}  // namespace

// The varIndex must be an index into schema.vars. Type and text flags are settled first because
// the packing step asks IsText, which reads them.
Variable::Variable(const NcSchema& schema, int varIndex, bool lastDimIsStringLength) : varIndex_(varIndex) {
    const NcVariableInfo& var = schema.vars.at(static_cast<size_t>(varIndex));
    name_ = var.name;
    standardName_ = var.AttText("standard_name");
    longName_ = var.AttText("long_name");
    units_ = var.AttText("units");
    elementDims_ = var.dims;
    // The string length is dropped from elementDims_, so that indexes count texts: dimensions of 5
    // stations by 20 characters give 5 elements of 20 bytes. A char variable without dimensions
    // stays a single character.
    if (var.type == NC_CHAR && lastDimIsStringLength && !var.dims.empty()) {
        isCharArray_ = true;
        // Capped at 2^30 so that the length fits an int.
        stringChars_ = static_cast<int>(std::min<size_t>(schema.DimLength(var.dims.back()), 1 << 30));
        elementDims_.pop_back();
    }
    isStringType_ = var.type == NC_STRING;
    unpackedType_ = var.type;

    const NcAttribute* scale = var.Att("scale_factor");
    const NcAttribute* offset = var.Att("add_offset");
    // One numeric attribute is enough to make the variable packed; the other then takes its
    // neutral value, a scale of 1 or an offset of 0. Text is never packed.
    if ((scale && scale->Number()) || (offset && offset->Number())) {
        if (!IsText()) {
            packed_ = true;
            scale_ = scale && scale->Number() ? *scale->Number() : 1.0L;
            offset_ = offset && offset->Number() ? *offset->Number() : 0.0L;
            // The attribute's type decides the delivered type, scale_factor before add_offset:
            // shorts with a float scale_factor come out as floats, and an attribute of any type
            // but float gives doubles.
            const nc_type attType = scale && scale->Number() ? scale->type : offset->type;
            unpackedType_ = attType == NC_FLOAT ? NC_FLOAT : NC_DOUBLE;
        }
    }
    // An explicit fill counts for bytes too; only the default one is withheld from them.
    if (const NcAttribute* fill = var.Att("_FillValue"); fill && fill->Number()) {
        hasFill_ = true;
        fill_ = *fill->Number();
    } else {
        hasFill_ = DefaultFill(var.type, fill_);
    }
    if (const NcAttribute* mv = var.Att("missing_value")) missing_ = mv->numbers;
    if (const NcAttribute* range = var.Att("valid_range"); range && range->numbers.size() >= 2) {
        hasMin_ = hasMax_ = true;
        validMin_ = range->numbers[0];
        validMax_ = range->numbers[1];
    }
    // Read after valid_range so that valid_min and valid_max, where present, each replace their
    // side of the range.
    if (const NcAttribute* vmin = var.Att("valid_min"); vmin && vmin->Number()) {
        hasMin_ = true;
        validMin_ = *vmin->Number();
    }
    if (const NcAttribute* vmax = var.Att("valid_max"); vmax && vmax->Number()) {
        hasMax_ = true;
        validMax_ = *vmax->Number();
    }
    // The double copies must come after the last change to the long double members, or the run
    // loops would test other limits than IsMissing does.
    scaleD_ = static_cast<double>(scale_);
    offsetD_ = static_cast<double>(offset_);
    fillD_ = static_cast<double>(fill_);
    validMinD_ = static_cast<double>(validMin_);
    validMaxD_ = static_cast<double>(validMax_);
    for (long double m : missing_) missingD_.push_back(static_cast<double>(m));
}

// The variable belongs to no schema: varIndex_ stays -1, so Read must not be called on it. The
// type follows the count: up to 2147483647 features the indexes are int32, beyond that int64. The
// constructor used is private, which rules out make_shared.
std::shared_ptr<Variable> Variable::MakeIndex(std::string name, size_t count) {
    std::shared_ptr<Variable> v(new Variable());
    v->name_ = std::move(name);
    v->longName_ = "feature index in the file";
    v->synthetic_ = true;
    v->unpackedType_ = count > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ? NC_INT64 : NC_INT;
    return v;
}

// Both start and count have one entry per element dimension. For a char array the string dimension
// is added in full, so whole texts are read: start {3} and count {2} with 20 characters become {3,
// 0} and {2, 20}, 40 bytes.
void Variable::Read(const VornNetCDFDSG::NcFile& file, const NcSchema& schema,
                    const std::vector<size_t>& start, const std::vector<size_t>& count, RawBlock& out) const {
    const NcVariableInfo& var = schema.vars.at(static_cast<size_t>(varIndex_));
    if (!isCharArray_) {
        file.Read(schema, var, start, count, out);
        return;
    }
    std::vector<size_t> s = start, c = count;
    s.push_back(0);
    c.push_back(static_cast<size_t>(stringChars_));
    file.Read(schema, var, s, c, out);
}

// The argument is the stored value, not the unpacked one. The limits themselves are valid: with a
// valid minimum of 0, a raw 0 is a value and -1 is not.
bool Variable::IsMissing(long double raw) const {
    // NaN needs its own test, since it compares false with the fill, the missing values and both
    // limits.
    if (std::isnan(raw)) return true;
    if (hasFill_ && raw == fill_) return true;
    for (long double m : missing_) {
        if (raw == m) return true;
    }
    return (hasMin_ && raw < validMin_) || (hasMax_ && raw > validMax_);
}

// Looks at the attributes only, never at data. For 10 instances the interval is [0, 9]: a fill of
// -1 lies outside and does no harm, while a valid minimum of 1 makes index 0 no value and gives
// true.
bool Variable::MissingWithin(long double least, long double most) const {
    auto inside = [&](long double v) { return v >= least && v <= most; };
    if (hasFill_ && inside(fill_)) return true;
    if (std::any_of(missing_.begin(), missing_.end(), inside)) return true;
    return (hasMin_ && validMin_ > least) || (hasMax_ && validMax_ < most);
}

System::NcVariant Variable::FromNumber(long double v) const {
    // Values that the unpacked type cannot hold (a damaged file, a wrong valid range) become no value rather
    // than an undefined conversion.
    return ncio::VisitNcNumber(
        unpackedType_,
        [&]<typename T>() -> System::NcVariant {
            using D = Delivered<T>;
            if constexpr (std::is_floating_point_v<D>) {
                return static_cast<D>(v);
            } else {
                // NaN fails both comparisons and so becomes no value as well. A fraction within
                // the range is cut toward zero: 3.7 delivered as an int is 3.
                const bool fits = v >= static_cast<long double>(std::numeric_limits<D>::min()) &&
                                  v <= static_cast<long double>(std::numeric_limits<D>::max());
                if (fits) return static_cast<D>(v);
                return std::monostate{};
            }
        },
        [&]() -> System::NcVariant { return static_cast<double>(v); });
}

namespace {

// The value alternative a raw type is delivered as when it is neither packed nor converted.
template <typename T>
System::NcVariant Native(T raw) {
    // The result has to be exactly one of the variant's alternatives. The types long long and
    // int64_t can be distinct even at the same width, so the casts are needed although they change
    // no value.
    if constexpr (std::is_same_v<T, unsigned short>) {
        return static_cast<int32_t>(raw);
    } else if constexpr (std::is_same_v<T, signed char>) {
        return static_cast<int8_t>(raw);
    } else if constexpr (std::is_same_v<T, unsigned char>) {
        return static_cast<uint8_t>(raw);
    } else if constexpr (std::is_same_v<T, long long>) {
        return static_cast<int64_t>(raw);
    } else if constexpr (std::is_same_v<T, unsigned long long>) {
        return static_cast<uint64_t>(raw);
    } else {
        return raw;
    }
}

}  // namespace

// The one-element counterpart of MarkMissing. Numbers of up to 32 bits and floats convert to
// double without loss, so the double copies of the attributes serve for them.
template <typename T>
bool Variable::MissingT(T raw) const {
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(raw)) return true;
    }
    // As doubles, 9007199254740993 would equal a fill of 9007199254740992 and a good value would
    // be lost.
    if constexpr (sizeof(T) == 8 && std::is_integral_v<T>) {
        return IsMissing(
            static_cast<long double>(raw));  // 64-bit integers compare exactly only as long double
    } else {
        const double r = static_cast<double>(raw);
        if (hasFill_ && r == fillD_) return true;
        for (double m : missingD_) {
            if (r == m) return true;
        }
        return (hasMin_ && r < validMinD_) || (hasMax_ && r > validMaxD_);
    }
}

template <typename T>
System::NcVariant Variable::DecodeT(T raw) const {
    if (MissingT(raw)) return std::monostate{};
    if (packed_) {
        const double v = static_cast<double>(raw) * scaleD_ + offsetD_;
        if (unpackedType_ == NC_FLOAT) return static_cast<float>(v);
        return v;
    }
    // The block's type can differ from the variable's when an overlay supplied the values; those
    // go through FromNumber, which checks the range.
    if (unpackedType_ == ncio::NcTypeOf<T>()) return Native(raw);
    return FromNumber(static_cast<long double>(raw));
}

// Unpacks in double even where the variable delivers floats, so the result can differ from
// Decode's in the last digits.
template <typename T>
double Variable::DecodeDoubleT(T raw) const {
    if (MissingT(raw)) return std::numeric_limits<double>::quiet_NaN();
    const double v = static_cast<double>(raw);
    return packed_ ? v * scaleD_ + offsetD_ : v;
}

// An index past the end of the block gives no value rather than an error, and so does an empty
// text.
System::NcVariant Variable::Decode(const RawBlock& b, size_t i) const {
    if (b.type == NC_STRING) {
        if (i >= b.strings.size() || b.strings[i].empty()) return std::monostate{};
        return b.strings[i];
    }
    if (b.type == NC_CHAR) {
        const size_t width = isCharArray_ ? static_cast<size_t>(stringChars_) : 1;
        // The whole text must lie inside the block: at a width of 20, element 2 needs 60 bytes.
        if ((i + 1) * width > b.bytes.size()) return std::monostate{};
        const char* p = reinterpret_cast<const char*>(b.bytes.data()) + i * width;
        // A text that fills its whole width has no terminating NUL, so the width bounds the
        // search. Trailing blanks are kept.
        size_t len = 0;
        while (len < width && p[len] != '\0') ++len;
        if (len == 0) return std::monostate{};
        return std::string(p, len);
    }
    if (i >= b.count) return std::monostate{};
    return ncio::VisitNcNumber(
        b.type, [&]<typename T>() -> System::NcVariant { return DecodeT(b.As<T>()[i]); },
        []() -> System::NcVariant { return std::monostate{}; });
}

double Variable::DecodeDouble(const RawBlock& b, size_t i) const {
    if (i >= b.count) return std::numeric_limits<double>::quiet_NaN();
    return ncio::VisitNcNumber(
        b.type, [&]<typename T>() { return DecodeDoubleT(b.As<T>()[i]); },
        [] { return std::numeric_limits<double>::quiet_NaN(); });
}

// Writes 0 or 1 to each of the n flags, whatever they held before.
template <typename T>
void Variable::MarkMissing(const T* raw, size_t n, uint8_t* m) const {
    if constexpr (sizeof(T) == 8 && std::is_integral_v<T>) {
        for (size_t k = 0; k < n; ++k) m[k] = IsMissing(static_cast<long double>(raw[k]));  // exact only so
    } else {
        // One branch-free pass (a test that does not apply compares with NaN or an infinity and never
        // holds), which the compiler vectorises; each missing_value costs one more.
        constexpr double kInf = std::numeric_limits<double>::infinity();
        const double fill = hasFill_ ? fillD_ : std::numeric_limits<double>::quiet_NaN();
        const double least = hasMin_ ? validMinD_ : -kInf;
        const double most = hasMax_ ? validMaxD_ : kInf;
        for (size_t k = 0; k < n; ++k) {
            const double r = static_cast<double>(raw[k]);
            m[k] = static_cast<uint8_t>((r != r) | (r == fill) | (r < least) | (r > most));
        }
        // Adds to the flags of the first pass, so it has to run after it. A NaN among the missing
        // values matches nothing here, but NaN data is already marked.
        for (const double missing : missingD_) {
            for (size_t k = 0; k < n; ++k) m[k] |= static_cast<double>(raw[k]) == missing;
        }
    }
}

namespace {

// The fill and valid-range tests in a raw type's own terms, so that the loops that apply them compare values
// of one width and vectorise: r == fill, r < least, r > most hold exactly when they hold for the double
// values the attributes give. A test that cannot hold compares with a value no raw value passes.
template <typename T>
struct RawTests {
    T fill{}, least{}, most{};
    bool useFill = false;
    bool everything = false;  // the valid range excludes every value of the type

    // Turns limits given as doubles into the nearest values of T that exclude the same raw values.
    // A NaN limit excludes nothing, as in IsMissing, and leaves the side open.
    RawTests(bool hasFill, double fillValue, bool hasMin, double min, bool hasMax, double max) {
        using L = std::numeric_limits<T>;
        const double lowest = static_cast<double>(L::lowest()), highest = static_cast<double>(L::max());
        if constexpr (std::is_floating_point_v<T>) {
            // A raw float can equal the fill only if the fill survives the trip to T and back. A
            // double fill of 0.1 does not, so the test is switched off instead of matching the
            // float next to it.
            useFill = hasFill && static_cast<double>(static_cast<T>(fillValue)) == fillValue;
            fill = static_cast<T>(fillValue);
            least = -L::infinity();
            most = L::infinity();
            if (hasMin && !std::isnan(min)) {  // the least T not below min
                // The cast may round to the wrong side of the limit. A minimum of 0.7 becomes a
                // float slightly below 0.7, which must still be excluded, so the next float up is
                // taken.
                least = static_cast<T>(min);
                if (static_cast<double>(least) < min) least = std::nextafter(least, L::infinity());
            }
            if (hasMax && !std::isnan(max)) {  // the greatest T not above max
                most = static_cast<T>(max);
                if (static_cast<double>(most) > max) most = std::nextafter(most, -L::infinity());
            }
        } else {
            // A fill with a fraction or outside the type's range equals no raw value: 40000 never
            // occurs among shorts. Testing the range first also keeps the cast defined.
            useFill =
                hasFill && fillValue >= lowest && fillValue <= highest && fillValue == std::floor(fillValue);
            fill = useFill ? static_cast<T>(fillValue) : T{};
            least = L::lowest();
            most = L::max();
            if (hasMin && !std::isnan(min)) {
                // Rounding up keeps the meaning for whole numbers: a minimum of 0.5 admits 1 but
                // not 0. A minimum of 200 for signed bytes leaves nothing valid, which no value of
                // least could express.
                const double c = std::ceil(min);
                if (c > highest) everything = true;
                if (c > lowest && c <= highest) least = static_cast<T>(c);
            }
            if (hasMax && !std::isnan(max)) {
                // The mirror image: a maximum of 99.9 becomes 99, and a maximum of -1 for an
                // unsigned type excludes everything. At or above the highest value the limit
                // excludes nothing and most stays as it is.
                const double f = std::floor(max);
                if (f < lowest) everything = true;
                if (f >= lowest && f < highest) most = static_cast<T>(f);
            }
        }
    }
};

}  // namespace

// Missing elements are converted and stored too, so convert must be defined for every raw value,
// and out is meaningful only where the mask is 0. The three arrays must not overlap, as __restrict
// promises the compiler. 64-bit integers take two passes, because their test goes through long
// double.
template <typename T, typename D, typename Convert>
void Variable::MaskAndStore(const T* __restrict raw, size_t n, uint8_t* __restrict m, D* __restrict out,
                            Convert convert) const {
    if constexpr (sizeof(T) == 8 && std::is_integral_v<T>) {
        MarkMissing(raw, n, m);
        for (size_t k = 0; k < n; ++k) out[k] = convert(raw[k]);
    } else {
        const RawTests<T> t(hasFill_, fillD_, hasMin_, validMinD_, hasMax_, validMaxD_);
        const T fill = t.fill, least = t.least, most = t.most;
        const bool useFill = t.useFill;
        for (size_t k = 0; k < n; ++k) {
            const T r = raw[k];
            // The useFill term matters because an unusable fill is stored as 0 for integers, which
            // would otherwise mark every raw 0.
            m[k] = static_cast<uint8_t>((r != r) | ((r == fill) & useFill) | (r < least) | (r > most));
            out[k] = convert(r);
        }
        for (const double missing : missingD_) {
            for (size_t k = 0; k < n; ++k) m[k] |= static_cast<double>(raw[k]) == missing;
        }
        // Needed last and apart: when the range excludes everything, least and most may still
        // stand at the type's full range, and the loop above then marks nothing.
        if (t.everything) std::fill(m, m + n, uint8_t{1});
    }
}

// Expects out to have been prepared by StartArray for this variable and block, and at + n to lie
// within it; DecodeRun checks the latter.
template <typename T>
void Variable::DecodeRunT(const T* raw, size_t n, System::NcVariantArray& out, size_t at) const {
    uint8_t* m = out.Missing() + at;
    if (packed_) {
        const double scale = scaleD_, offset = offsetD_;
        if (unpackedType_ == NC_FLOAT) {
            MaskAndStore(raw, n, m, out.Column<float>() + at,
                         [=](T r) { return static_cast<float>(static_cast<double>(r) * scale + offset); });
        } else {
            MaskAndStore(raw, n, m, out.Column<double>() + at,
                         [=](T r) { return static_cast<double>(r) * scale + offset; });
        }
        return;
    }
    if (unpackedType_ == ncio::NcTypeOf<T>()) {
        using D = Delivered<T>;
        MaskAndStore(raw, n, m, out.Column<D>() + at, [](T r) { return static_cast<D>(r); });
        return;
    }
    MarkMissing(raw, n, m);
    // Values of another type than the variable's (made by an overlay): converted one by one, a value the
    // delivered type cannot hold being no value.
    ncio::VisitNcNumber(
        unpackedType_,
        [&]<typename U>() {
            using D = Delivered<U>;
            D* v = out.Column<D>() + at;
            for (size_t k = 0; k < n; ++k) {
                // The slot of a missing element is not written here, so a reader has to look at
                // the mask before the column.
                if (m[k]) continue;
                const System::NcVariant value = FromNumber(static_cast<long double>(raw[k]));
                if (const D* p = std::get_if<D>(&value)) {
                    v[k] = *p;
                } else {
                    m[k] = 1;
                }
            }
        },
        [&] {
            double* v = out.Column<double>() + at;
            for (size_t k = 0; k < n; ++k) v[k] = static_cast<double>(raw[k]);
        });
}

void Variable::StartArray(const RawBlock& b, size_t n, System::NcVariantArray& out) const {
    if (b.type == NC_STRING || b.type == NC_CHAR || !ncio::IsNcNumber(b.type)) {
        out.ResetText(n);
    } else if (packed_) {
        // DecodeRunT chooses between the float and the double column by the same test, so the two
        // have to change together.
        if (unpackedType_ == NC_FLOAT) {
            out.Reset<float>(n);
        } else {
            out.Reset<double>(n);
        }
    } else {
        ncio::VisitNcNumber(
            unpackedType_ == b.type || ncio::IsNcNumber(unpackedType_) ? unpackedType_ : b.type,
            [&]<typename U>() { out.Reset<Delivered<U>>(n); }, [&] { out.Reset<double>(n); });
    }
}

void Variable::DecodeRun(const RawBlock& b, size_t first, size_t n, System::NcVariantArray& out,
                         size_t at) const {
    // Compared by subtraction because at + n could wrap around. A run that does not fit is dropped
    // whole and leaves out unchanged.
    if (at > out.size() || n > out.size() - at) return;
    if (b.type == NC_STRING || b.type == NC_CHAR || !ncio::IsNcNumber(b.type)) {
        for (size_t k = 0; k < n; ++k) {
            System::NcVariant value = Decode(b, first + k);
            auto* s = std::get_if<std::string>(&value);
            out.Missing()[at + k] = s == nullptr;
            if (s) out.Text()[at + k] = std::move(*s);
        }
        return;
    }
    // Elements past the block (a damaged file) are no value.
    const size_t inside = first < b.count ? std::min(n, b.count - first) : 0;
    // With 10 values in the block, first 8 and n 5, inside is 2 and the last three elements are
    // marked.
    std::fill(out.Missing() + at + inside, out.Missing() + at + n, uint8_t{1});
    ncio::VisitNcNumber(b.type, [&]<typename T>() { DecodeRunT(b.As<T>() + first, inside, out, at); });
}

// Returns false before writing anything, so that the caller can start over with the masked route.
// That happens for 64-bit integers, for variables with missing_value numbers and for a range that
// excludes everything.
template <typename T>
bool Variable::DecodeDoublesAtOnce(const T* __restrict raw, size_t n, double* __restrict out) const {
    if constexpr (sizeof(T) == 8 && std::is_integral_v<T>) {
        return false;
    } else {
        const RawTests<T> t(hasFill_, fillD_, hasMin_, validMinD_, hasMax_, validMaxD_);
        if (!missingD_.empty() || t.everything) return false;
        const T fill = t.fill, least = t.least, most = t.most;
        const bool useFill = t.useFill;
        constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
        // The tests and the store in one pass, without a branch, so that the loop vectorises.
        auto decode = [&](auto convert) {
            for (size_t k = 0; k < n; ++k) {
                const T r = raw[k];
                const bool missing = (r != r) | ((r == fill) & useFill) | (r < least) | (r > most);
                const double v = convert(r);
                // The value is computed even for a missing element; choosing between two ready
                // results needs no branch.
                out[k] = missing ? kNaN : v;
            }
        };
        if (packed_) {
            const double scale = scaleD_, offset = offsetD_;
            decode([=](T r) { return static_cast<double>(r) * scale + offset; });
        } else {
            decode([](T r) { return static_cast<double>(r); });
        }
        return true;
    }
}

void Variable::DecodeDoubles(const RawBlock& b, size_t first, size_t n, double* out) const {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const size_t inside = first < b.count ? std::min(n, b.count - first) : 0;
    std::fill(out + inside, out + n, kNaN);
    const bool numeric = ncio::VisitNcNumber(
        b.type,
        [&]<typename T>() {
            const T* raw = b.As<T>() + first;
            if (DecodeDoublesAtOnce(raw, inside, out)) return true;
            // The mask lives on the stack, so long runs are cut into pieces: 2500 values go as
            // 1024, 1024 and 452.
            constexpr size_t kChunk = 1024;
            uint8_t mask[kChunk];
            const double scale = packed_ ? scaleD_ : 1, offset = packed_ ? offsetD_ : 0;
            for (size_t c = 0; c < inside; c += kChunk) {
                const size_t len = std::min(kChunk, inside - c);
                double* __restrict o = out + c;
                if (packed_) {
                    MaskAndStore(raw + c, len, mask, o,
                                 [=](T r) { return static_cast<double>(r) * scale + offset; });
                } else {
                    MaskAndStore(raw + c, len, mask, o, [](T r) { return static_cast<double>(r); });
                }
                // MaskAndStore leaves converted fill values in the output; this replaces them with
                // NaN.
                for (size_t k = 0; k < len; ++k) o[k] = System::MaskedToNaN(o[k], mask[k]);
            }
            return true;
        },
        [] { return false; });
    // Text has no numeric reading, so the part inside the block becomes NaN like the part past it.
    if (!numeric) std::fill(out, out + inside, kNaN);
}

}  // namespace VornDSG

#include "platform/dsg/Variable.h"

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

Variable::Variable(const NcSchema& schema, int varIndex, bool lastDimIsStringLength) : varIndex_(varIndex) {
    const NcVariableInfo& var = schema.vars.at(static_cast<size_t>(varIndex));
    name_ = var.name;
    standardName_ = var.AttText("standard_name");
    longName_ = var.AttText("long_name");
    units_ = var.AttText("units");
    elementDims_ = var.dims;
    if (var.type == NC_CHAR && lastDimIsStringLength && !var.dims.empty()) {
        isCharArray_ = true;
        stringChars_ = static_cast<int>(std::min<size_t>(schema.DimLength(var.dims.back()), 1 << 30));
        elementDims_.pop_back();
    }
    isStringType_ = var.type == NC_STRING;
    unpackedType_ = var.type;

    const NcAttribute* scale = var.Att("scale_factor");
    const NcAttribute* offset = var.Att("add_offset");
    if ((scale && scale->Number()) || (offset && offset->Number())) {
        if (!IsText()) {
            packed_ = true;
            scale_ = scale && scale->Number() ? *scale->Number() : 1.0L;
            offset_ = offset && offset->Number() ? *offset->Number() : 0.0L;
            const nc_type attType = scale && scale->Number() ? scale->type : offset->type;
            unpackedType_ = attType == NC_FLOAT ? NC_FLOAT : NC_DOUBLE;
        }
    }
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
    if (const NcAttribute* vmin = var.Att("valid_min"); vmin && vmin->Number()) {
        hasMin_ = true;
        validMin_ = *vmin->Number();
    }
    if (const NcAttribute* vmax = var.Att("valid_max"); vmax && vmax->Number()) {
        hasMax_ = true;
        validMax_ = *vmax->Number();
    }
    scaleD_ = static_cast<double>(scale_);
    offsetD_ = static_cast<double>(offset_);
    fillD_ = static_cast<double>(fill_);
    validMinD_ = static_cast<double>(validMin_);
    validMaxD_ = static_cast<double>(validMax_);
    for (long double m : missing_) missingD_.push_back(static_cast<double>(m));
}

std::shared_ptr<Variable> Variable::MakeIndex(std::string name, size_t count) {
    std::shared_ptr<Variable> v(new Variable());
    v->name_ = std::move(name);
    v->longName_ = "feature index in the file";
    v->synthetic_ = true;
    v->unpackedType_ = count > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ? NC_INT64 : NC_INT;
    return v;
}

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

bool Variable::IsMissing(long double raw) const {
    if (std::isnan(raw)) return true;
    if (hasFill_ && raw == fill_) return true;
    for (long double m : missing_) {
        if (raw == m) return true;
    }
    return (hasMin_ && raw < validMin_) || (hasMax_ && raw > validMax_);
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

template <typename T>
constexpr nc_type TypeOf() {
    if constexpr (std::is_same_v<T, signed char>) return NC_BYTE;
    if constexpr (std::is_same_v<T, unsigned char>) return NC_UBYTE;
    if constexpr (std::is_same_v<T, short>) return NC_SHORT;
    if constexpr (std::is_same_v<T, unsigned short>) return NC_USHORT;
    if constexpr (std::is_same_v<T, int>) return NC_INT;
    if constexpr (std::is_same_v<T, unsigned int>) return NC_UINT;
    if constexpr (std::is_same_v<T, long long>) return NC_INT64;
    if constexpr (std::is_same_v<T, unsigned long long>) return NC_UINT64;
    if constexpr (std::is_same_v<T, float>) return NC_FLOAT;
    return NC_DOUBLE;
}

}  // namespace

template <typename T>
bool Variable::MissingT(T raw) const {
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(raw)) return true;
    }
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
    if (unpackedType_ == TypeOf<T>()) return Native(raw);
    return FromNumber(static_cast<long double>(raw));
}

template <typename T>
void Variable::DecodeIntoT(T raw, System::NcVariant& out) const {
    // Assigning the plain value reuses the alternative the slot already holds (the usual case along a
    // feature).
    if (MissingT(raw)) {
        out = std::monostate{};
    } else if (packed_) {
        const double v = static_cast<double>(raw) * scaleD_ + offsetD_;
        if (unpackedType_ == NC_FLOAT) {
            out = static_cast<float>(v);
        } else {
            out = v;
        }
    } else if (unpackedType_ == TypeOf<T>()) {
        if constexpr (std::is_same_v<T, unsigned short>) {
            out = static_cast<int32_t>(raw);
        } else if constexpr (std::is_same_v<T, signed char>) {
            out = static_cast<int8_t>(raw);
        } else if constexpr (std::is_same_v<T, unsigned char>) {
            out = static_cast<uint8_t>(raw);
        } else if constexpr (std::is_same_v<T, long long>) {
            out = static_cast<int64_t>(raw);
        } else if constexpr (std::is_same_v<T, unsigned long long>) {
            out = static_cast<uint64_t>(raw);
        } else {
            out = raw;
        }
    } else {
        out = FromNumber(static_cast<long double>(raw));
    }
}

void Variable::DecodeInto(const RawBlock& b, size_t i, System::NcVariant& out) const {
    if (i >= b.count || b.type == NC_STRING || b.type == NC_CHAR) {
        out = Decode(b, i);
        return;
    }
    ncio::VisitNcNumber(
        b.type, [&]<typename T>() { DecodeIntoT(b.As<T>()[i], out); }, [&] { out = std::monostate{}; });
}

template <typename T>
double Variable::DecodeDoubleT(T raw) const {
    if (MissingT(raw)) return std::numeric_limits<double>::quiet_NaN();
    const double v = static_cast<double>(raw);
    return packed_ ? v * scaleD_ + offsetD_ : v;
}

System::NcVariant Variable::Decode(const RawBlock& b, size_t i) const {
    if (b.type == NC_STRING) {
        if (i >= b.strings.size() || b.strings[i].empty()) return std::monostate{};
        return b.strings[i];
    }
    if (b.type == NC_CHAR) {
        const size_t width = isCharArray_ ? static_cast<size_t>(stringChars_) : 1;
        if ((i + 1) * width > b.bytes.size()) return std::monostate{};
        const char* p = reinterpret_cast<const char*>(b.bytes.data()) + i * width;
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

}  // namespace VornDSG

#include "platform/dsg/Variable.h"

#include <cmath>
#include <limits>

namespace VornDSG {

using VornNetCDFDSG::NcAttribute;
using VornNetCDFDSG::NcSchema;
using VornNetCDFDSG::NcVariableInfo;
using VornNetCDFDSG::RawBlock;

namespace {

bool DefaultFill(nc_type type, long double& fill) {
    switch (type) {
        case NC_SHORT:
            fill = NC_FILL_SHORT;
            return true;
        case NC_USHORT:
            fill = NC_FILL_USHORT;
            return true;
        case NC_INT:
            fill = NC_FILL_INT;
            return true;
        case NC_UINT:
            fill = NC_FILL_UINT;
            return true;
        case NC_INT64:
            fill = NC_FILL_INT64;
            return true;
        case NC_UINT64:
            fill = NC_FILL_UINT64;
            return true;
        case NC_FLOAT:
            fill = NC_FILL_FLOAT;
            return true;
        case NC_DOUBLE:
            fill = NC_FILL_DOUBLE;
            return true;
        default:
            return false;  // bytes have no default fill; every byte value is data
    }
}

template <typename T>
long double At(const RawBlock& b, size_t i) {
    return static_cast<long double>(b.As<T>()[i]);
}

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

bool Variable::RawNumber(const RawBlock& b, size_t i, long double& out) const {
    switch (b.type) {
        case NC_BYTE:
            out = At<signed char>(b, i);
            return true;
        case NC_UBYTE:
            out = At<unsigned char>(b, i);
            return true;
        case NC_SHORT:
            out = At<short>(b, i);
            return true;
        case NC_USHORT:
            out = At<unsigned short>(b, i);
            return true;
        case NC_INT:
            out = At<int>(b, i);
            return true;
        case NC_UINT:
            out = At<unsigned int>(b, i);
            return true;
        case NC_INT64:
            out = At<long long>(b, i);
            return true;
        case NC_UINT64:
            out = At<unsigned long long>(b, i);
            return true;
        case NC_FLOAT:
            out = At<float>(b, i);
            return true;
        case NC_DOUBLE:
            out = At<double>(b, i);
            return true;
        default:
            return false;
    }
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
    auto fits = [&](long double lo, long double hi) { return v >= lo && v <= hi; };
    switch (unpackedType_) {
        case NC_BYTE:
            if (fits(-128, 127)) return static_cast<int8_t>(v);
            break;
        case NC_UBYTE:
            if (fits(0, 255)) return static_cast<uint8_t>(v);
            break;
        case NC_SHORT:
            if (fits(-32768, 32767)) return static_cast<int16_t>(v);
            break;
        case NC_USHORT:
        case NC_INT:
            if (fits(-2147483648.0L, 2147483647.0L)) return static_cast<int32_t>(v);
            break;
        case NC_UINT:
            if (fits(0, 4294967295.0L)) return static_cast<uint32_t>(v);
            break;
        case NC_INT64:
            if (fits(-9223372036854775808.0L, 9223372036854775807.0L)) return static_cast<int64_t>(v);
            break;
        case NC_UINT64:
            if (fits(0, 18446744073709551615.0L)) return static_cast<uint64_t>(v);
            break;
        case NC_FLOAT:
            return static_cast<float>(v);
        default:
            return static_cast<double>(v);
    }
    return std::monostate{};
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
    long double raw = 0;
    if (i >= b.count || !RawNumber(b, i, raw) || IsMissing(raw)) return std::monostate{};
    if (packed_) raw = raw * scale_ + offset_;
    return FromNumber(raw);
}

double Variable::DecodeDouble(const RawBlock& b, size_t i) const {
    long double raw = 0;
    if (i >= b.count || !RawNumber(b, i, raw) || IsMissing(raw))
        return std::numeric_limits<double>::quiet_NaN();
    if (packed_) raw = raw * scale_ + offset_;
    return static_cast<double>(raw);
}

}  // namespace VornDSG

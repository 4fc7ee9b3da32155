#include "platform/netcdf/NcFile.h"

#include <algorithm>
#include <filesystem>

#include "platform/com/SafeArray.h"
#include "platform/dsg/ClassicHeaderCheck.h"
#include "platform/netcdf/DimensionValues.h"
#include "platform/netcdf/NcError.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/NetCDFOpenMemo.h"
#include "platform/runtime/String.h"

namespace {
void Check(int status, const std::string& what) {
    if (status != NC_NOERR) throw NcError::FromStatus(status, what);
}

template <class Items>
int FindByName(const Items& items, std::string_view name) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return static_cast<int>(i);
    const String wanted(name);
    for (size_t i = 0; i < items.size(); ++i)
        if (String::CompareNoCase(String(items[i].name).View(), wanted.View()) == 0)
            return static_cast<int>(i);
    return -1;
}

VARTYPE VariantTypeOf(nc_type type) {
    switch (type) {
        case NC_BYTE:
            return VT_I1;
        case NC_UBYTE:
            return VT_UI1;
        case NC_SHORT:
            return VT_I2;
        case NC_USHORT:
            return VT_UI2;
        case NC_INT:
            return VT_I4;
        case NC_UINT:
            return VT_UI4;
        case NC_INT64:
            return VT_I8;
        case NC_UINT64:
            return VT_UI8;
        case NC_FLOAT:
            return VT_R4;
        case NC_DOUBLE:
            return VT_R8;
        default:
            return VT_EMPTY;
    }
}

// Puts element i of a numeric attribute read as its own type into a VARIANT's value slot.
void StoreElement(nc_type type, const std::vector<unsigned char>& raw, size_t i, VARIANT& v) {
    const unsigned char* p = raw.data();
    switch (type) {
        case NC_BYTE:
            v.cVal = reinterpret_cast<const signed char*>(p)[i];
            break;
        case NC_UBYTE:
            v.bVal = p[i];
            break;
        case NC_SHORT:
            v.iVal = reinterpret_cast<const short*>(p)[i];
            break;
        case NC_USHORT:
            v.uiVal = reinterpret_cast<const unsigned short*>(p)[i];
            break;
        case NC_INT:
            v.lVal = reinterpret_cast<const int*>(p)[i];
            break;
        case NC_UINT:
            v.ulVal = reinterpret_cast<const unsigned int*>(p)[i];
            break;
        case NC_INT64:
            v.llVal = reinterpret_cast<const long long*>(p)[i];
            break;
        case NC_UINT64:
            v.ullVal = reinterpret_cast<const unsigned long long*>(p)[i];
            break;
        case NC_FLOAT:
            v.fltVal = reinterpret_cast<const float*>(p)[i];
            break;
        case NC_DOUBLE:
            v.dblVal = reinterpret_cast<const double*>(p)[i];
            break;
        default:
            break;
    }
}
}  // namespace

std::recursive_mutex& NcFile::Lock() {
    static std::recursive_mutex lock;
    return lock;
}

std::shared_ptr<NcFile> NcFile::Open(const std::string& pathOrUrl) {
    // NetCDF-C trusts the lengths in a classic header (a damaged one overruns name buffers or allocates
    // gigabytes), so a local file's header is checked first.
    std::error_code ec;
    std::string source = pathOrUrl;
    if (std::filesystem::is_regular_file(pathOrUrl, ec)) {
        if (auto problem = VornNetCDFDSG::ClassicHeaderCheck::Check(pathOrUrl))
            throw NcError(E_FAIL, "cannot open \"" + pathOrUrl + "\" as NetCDF: " + *problem);
        // A local file is known by its absolute path, so that layers kept for later runs find it from any
        // working directory.
        const auto absolute = std::filesystem::absolute(pathOrUrl, ec);
        if (!ec) source = absolute.lexically_normal().string();
    }
    // A second open of a damaged NetCDF-4 file can crash NetCDF-C, so a file that failed once is not retried.
    if (auto earlier = NetCDFOpenMemo::EarlierFailure(source)) throw NcError(E_FAIL, *earlier);
    std::lock_guard guard(Lock());
    int ncid = -1;
    if (const int status = nc_open(source.c_str(), NC_NOWRITE, &ncid); status != NC_NOERR) {
        NcError failure = NcError::FromStatus(status, "cannot open \"" + pathOrUrl + "\" as NetCDF");
        NetCDFOpenMemo::RecordFailure(source, failure.what());
        throw failure;
    }
    std::shared_ptr<NcFile> file(new NcFile(ncid, source));
    file->LoadShape();
    return file;
}

NcFile::~NcFile() {
    std::lock_guard guard(Lock());
    coordinates_.clear();
    nc_close(ncid_);
}

void NcFile::LoadShape() {
    int ndims = 0;
    Check(nc_inq_dimids(ncid_, &ndims, nullptr, 0), "cannot list the dimensions of " + path_);
    std::vector<int> dimids(static_cast<size_t>(ndims));
    if (ndims > 0)
        Check(nc_inq_dimids(ncid_, &ndims, dimids.data(), 0), "cannot list the dimensions of " + path_);
    std::sort(dimids.begin(), dimids.end());
    for (int id : dimids) {
        char name[NC_MAX_NAME + 1] = {};
        size_t size = 0;
        Check(nc_inq_dim(ncid_, id, name, &size), "cannot read a dimension of " + path_);
        dims_.push_back({name, id, size});
    }
    int nvars = 0;
    Check(nc_inq_varids(ncid_, &nvars, nullptr), "cannot list the variables of " + path_);
    std::vector<int> varids(static_cast<size_t>(nvars));
    if (nvars > 0)
        Check(nc_inq_varids(ncid_, &nvars, varids.data()), "cannot list the variables of " + path_);
    for (int id : varids) {
        char name[NC_MAX_NAME + 1] = {};
        Variable var;
        int nd = 0;
        Check(nc_inq_var(ncid_, id, name, &var.type, &nd, nullptr, nullptr),
              "cannot read a variable of " + path_);
        std::vector<int> ids(static_cast<size_t>(nd));
        if (nd > 0)
            Check(nc_inq_vardimid(ncid_, id, ids.data()),
                  "cannot read the dimensions of " + std::string(name));
        for (int dimid : ids) {
            auto it =
                std::find_if(dims_.begin(), dims_.end(), [&](const Dimension& d) { return d.id == dimid; });
            if (it == dims_.end())
                throw NcError(E_FAIL, std::string(name) + " uses a dimension of another group");
            var.dims.push_back(static_cast<int>(it - dims_.begin()));
        }
        var.name = name;
        var.id = id;
        vars_.push_back(std::move(var));
    }
}

int NcFile::FindDimension(std::string_view name) const {
    return FindByName(dims_, name);
}
int NcFile::FindVariable(std::string_view name) const {
    return FindByName(vars_, name);
}

int NcFile::FindDimensionOf(const Variable& var, std::string_view dim) const {
    const int d = FindDimension(dim);
    if (d < 0) return -1;
    auto it = std::find(var.dims.begin(), var.dims.end(), d);
    if (it != var.dims.end()) return static_cast<int>(it - var.dims.begin());
    // The exact match may be another dimension than the variable's own one of that name in another case.
    for (size_t i = 0; i < var.dims.size(); ++i) {
        const String a(dims_[static_cast<size_t>(var.dims[i])].name);
        if (String::CompareNoCase(a.View(), String(dim).View()) == 0) return static_cast<int>(i);
    }
    return -1;
}

int NcFile::CoordinateVariable(int dim) const {
    if (dim < 0 || static_cast<size_t>(dim) >= dims_.size()) return -1;
    const std::string& name = dims_[static_cast<size_t>(dim)].name;
    for (size_t i = 0; i < vars_.size(); ++i) {
        const Variable& v = vars_[i];
        if (v.name != name || v.dims.empty() || v.dims[0] != dim) continue;
        if (v.dims.size() == 1 && v.type != NC_CHAR) return static_cast<int>(i);
        if (v.dims.size() == 2 && v.type == NC_CHAR) return static_cast<int>(i);
    }
    return -1;
}

bool NcFile::IsStringLengthDimension(int dim) const {
    bool used = false;
    for (const Variable& v : vars_) {
        auto it = std::find(v.dims.begin(), v.dims.end(), dim);
        if (it == v.dims.end()) continue;
        if (v.type != NC_CHAR || it + 1 != v.dims.end()) return false;
        used = true;
    }
    return used;
}

bool NcFile::HasAttribute(int varid, const char* name) const {
    std::lock_guard guard(Lock());
    int attnum = 0;
    return nc_inq_attid(ncid_, varid, name, &attnum) == NC_NOERR;
}

nc_type NcFile::AttributeType(int varid, const char* name) const {
    std::lock_guard guard(Lock());
    nc_type type = NC_NAT;
    if (nc_inq_atttype(ncid_, varid, name, &type) != NC_NOERR) return NC_NAT;
    return type;
}

std::optional<std::string> NcFile::TextAttribute(int varid, const char* name) const {
    std::lock_guard guard(Lock());
    nc_type type = NC_NAT;
    size_t len = 0;
    if (nc_inq_att(ncid_, varid, name, &type, &len) != NC_NOERR) return std::nullopt;
    if (type == NC_CHAR) {
        std::string text(len, '\0');
        if (len > 0)
            Check(nc_get_att_text(ncid_, varid, name, text.data()), std::string("cannot read ") + name);
        while (!text.empty() && text.back() == '\0') text.pop_back();
        return text;
    }
    if (type == NC_STRING && len >= 1) {
        std::vector<char*> values(len, nullptr);
        Check(nc_get_att_string(ncid_, varid, name, values.data()), std::string("cannot read ") + name);
        std::string text = values[0] ? values[0] : "";
        nc_free_string(len, values.data());
        return text;
    }
    return std::nullopt;
}

std::optional<std::vector<double>> NcFile::NumberAttribute(int varid, const char* name) const {
    std::lock_guard guard(Lock());
    nc_type type = NC_NAT;
    size_t len = 0;
    if (nc_inq_att(ncid_, varid, name, &type, &len) != NC_NOERR) return std::nullopt;
    if (type == NC_CHAR || type == NC_STRING || len == 0 || VariantTypeOf(type) == VT_EMPTY)
        return std::nullopt;
    std::vector<double> values(len);
    Check(nc_get_att_double(ncid_, varid, name, values.data()), std::string("cannot read ") + name);
    return values;
}

HRESULT NcFile::AttributeAsVariant(int varid, const char* name, VARIANT* value) const {
    std::lock_guard guard(Lock());
    VariantClear(value);
    nc_type type = NC_NAT;
    size_t len = 0;
    if (nc_inq_att(ncid_, varid, name, &type, &len) != NC_NOERR) return S_FALSE;
    if (type == NC_STRING && len > 1) return StringArrayAttribute(varid, name, len, value);
    if (type == NC_CHAR || type == NC_STRING) {
        const auto text = TextAttribute(varid, name);
        value->bstrVal = BString::FromUtf8(text.value_or("")).Detach();
        value->vt = VT_BSTR;
        return S_OK;
    }
    const VARTYPE vt = VariantTypeOf(type);
    if (vt == VT_EMPTY) return S_FALSE;  // user-defined types are not offered
    size_t elementSize = 0;
    Check(nc_inq_type(ncid_, type, nullptr, &elementSize), std::string("cannot read the type of ") + name);
    std::vector<unsigned char> raw(len * elementSize);
    if (len > 0) Check(nc_get_att(ncid_, varid, name, raw.data()), std::string("cannot read ") + name);
    if (len == 1) {
        StoreElement(type, raw, 0, *value);
        value->vt = vt;
        return S_OK;
    }
    SAFEARRAY* array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(len));
    if (array == nullptr) return E_OUTOFMEMORY;
    for (size_t i = 0; i < len; ++i) {
        VARIANT element;
        VariantInit(&element);
        StoreElement(type, raw, i, element);
        const LONG index = static_cast<LONG>(i);
        SafeArrayPutElement(array, &index, &element.cVal);
    }
    value->parray = array;
    value->vt = static_cast<VARTYPE>(VT_ARRAY | vt);
    return S_OK;
}

HRESULT NcFile::StringArrayAttribute(int varid, const char* name, size_t len, VARIANT* value) const {
    std::vector<char*> texts(len, nullptr);
    Check(nc_get_att_string(ncid_, varid, name, texts.data()), std::string("cannot read ") + name);
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(len));
    for (size_t i = 0; array != nullptr && i < len; ++i) {
        BString text = BString::FromUtf8(texts[i] ? texts[i] : "");
        const LONG index = static_cast<LONG>(i);
        const BSTR raw = text.Get();
        SafeArrayPutElement(array, &index, &raw);
    }
    nc_free_string(len, texts.data());
    if (array == nullptr) return E_OUTOFMEMORY;
    value->parray = array;
    value->vt = VT_ARRAY | VT_BSTR;
    return S_OK;
}

const DimensionValues& NcFile::Coordinates(int dim) const {
    std::lock_guard guard(Lock());
    auto& slot = coordinates_[dim];
    if (!slot) slot = std::make_unique<DimensionValues>(DimensionValues::Read(*this, dim));
    return *slot;
}

void NcFile::Read(const Variable& var, const size_t* start, const size_t* count, const ptrdiff_t* imap,
                  nc_type memType, void* buffer) const {
    std::lock_guard guard(Lock());
    int status = NC_NOERR;
    switch (memType) {
#define NCGP_READ(nctype, ctype, suffix)                                                                \
    case nctype:                                                                                        \
        status = imap ? nc_get_varm_##suffix(ncid_, var.id, start, count, nullptr, imap,                \
                                             static_cast<ctype*>(buffer))                               \
                      : nc_get_vara_##suffix(ncid_, var.id, start, count, static_cast<ctype*>(buffer)); \
        break;
        NCGP_READ(NC_BYTE, signed char, schar)
        NCGP_READ(NC_UBYTE, unsigned char, uchar)
        NCGP_READ(NC_SHORT, short, short)
        NCGP_READ(NC_USHORT, unsigned short, ushort)
        NCGP_READ(NC_INT, int, int)
        NCGP_READ(NC_UINT, unsigned int, uint)
        NCGP_READ(NC_INT64, long long, longlong)
        NCGP_READ(NC_UINT64, unsigned long long, ulonglong)
        NCGP_READ(NC_FLOAT, float, float)
        NCGP_READ(NC_DOUBLE, double, double)
#undef NCGP_READ
        default:
            throw NcError(E_INVALIDARG, "unsupported pixel type");
    }
    Check(status, "cannot read " + var.name + " of " + path_);
}

std::vector<double> NcFile::ReadAllAsDouble(const Variable& var) const {
    std::lock_guard guard(Lock());
    size_t total = 1;
    for (int d : var.dims) total *= dims_[static_cast<size_t>(d)].size;
    std::vector<double> values(total);
    if (total > 0) Check(nc_get_var_double(ncid_, var.id, values.data()), "cannot read " + var.name);
    return values;
}

std::vector<std::string> NcFile::ReadTexts(const Variable& var) const {
    std::lock_guard guard(Lock());
    std::vector<std::string> texts;
    if (var.dims.empty()) return texts;
    const size_t n = dims_[static_cast<size_t>(var.dims[0])].size;
    if (var.type == NC_STRING) {
        std::vector<char*> raw(n, nullptr);
        if (n > 0) Check(nc_get_var_string(ncid_, var.id, raw.data()), "cannot read " + var.name);
        for (char* s : raw) texts.emplace_back(s ? s : "");
        if (n > 0) nc_free_string(n, raw.data());
        return texts;
    }
    const size_t width = var.dims.size() > 1 ? dims_[static_cast<size_t>(var.dims[1])].size : 1;
    std::string raw(n * width, '\0');
    if (!raw.empty()) Check(nc_get_var_text(ncid_, var.id, raw.data()), "cannot read " + var.name);
    for (size_t i = 0; i < n; ++i) {
        std::string s = raw.substr(i * width, width);
        s.erase(std::find(s.begin(), s.end(), '\0'), s.end());
        while (!s.empty() && s.back() == ' ') s.pop_back();
        texts.push_back(std::move(s));
    }
    return texts;
}

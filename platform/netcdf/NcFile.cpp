/*
 * Opening happens in two steps: Open gets a handle, then LoadShape fills dims_ and vars_, so the
 * name lookups afterwards search these vectors without a library call. Dimension numbers passed
 * between the methods are positions in dims_, not NetCDF ids; Variable::id and the varid arguments
 * are the library's own ids. Reads choose a typed NetCDF-C function by overload from an nc_type
 * known at run time. Attribute queries treat a failed inquiry as "absent" and throw only when
 * reading the value fails. Some methods call others while holding NcLock, so the lock has to be
 * re-entrant on one thread.
 */
#include "platform/netcdf/NcFile.h"

#include <algorithm>
#include <filesystem>

#include <type_traits>

#include "platform/com/SafeArray.h"
#include "platform/ncio/NcLock.h"
#include "platform/ncio/NcOpen.h"
#include "platform/ncio/NcStatusError.h"
#include "platform/ncio/NcTypeDispatch.h"
#include "platform/netcdf/DimensionValues.h"
#include "platform/netcdf/NcError.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/String.h"

namespace {
// The VARIANT type of a value of C++ type T and the member that holds it.
template <typename T>
constexpr VARTYPE VariantTypeFor() {
    // A T outside this list reaches no return, so the constexpr variable in
    // NumberAttributeAsVariant would not compile for it.
    if constexpr (std::is_same_v<T, signed char>) return VT_I1;
    if constexpr (std::is_same_v<T, unsigned char>) return VT_UI1;
    if constexpr (std::is_same_v<T, short>) return VT_I2;
    if constexpr (std::is_same_v<T, unsigned short>) return VT_UI2;
    if constexpr (std::is_same_v<T, int>) return VT_I4;
    if constexpr (std::is_same_v<T, unsigned int>) return VT_UI4;
    if constexpr (std::is_same_v<T, long long>) return VT_I8;
    if constexpr (std::is_same_v<T, unsigned long long>) return VT_UI8;
    if constexpr (std::is_same_v<T, float>) return VT_R4;
    if constexpr (std::is_same_v<T, double>) return VT_R8;
}

// Writes the value but not v.vt; the caller sets vt from VariantTypeFor. The two lists must stay
// in step: a long long goes to llVal and is tagged VT_I8, and a different pair would make the
// receiver read the wrong member.
template <typename T>
void StoreValue(T x, VARIANT& v) {
    if constexpr (std::is_same_v<T, signed char>) v.cVal = static_cast<std::int8_t>(x);
    if constexpr (std::is_same_v<T, unsigned char>) v.bVal = x;
    if constexpr (std::is_same_v<T, short>) v.iVal = x;
    if constexpr (std::is_same_v<T, unsigned short>) v.uiVal = x;
    if constexpr (std::is_same_v<T, int>) v.lVal = x;
    if constexpr (std::is_same_v<T, unsigned int>) v.ulVal = x;
    if constexpr (std::is_same_v<T, long long>) v.llVal = x;
    if constexpr (std::is_same_v<T, unsigned long long>) v.ullVal = x;
    if constexpr (std::is_same_v<T, float>) v.fltVal = x;
    if constexpr (std::is_same_v<T, double>) v.dblVal = x;
}

// NetCDF-C's reads that convert to the type of the memory they fill, one overload per type.
int GetVara(int ncid, int varid, const size_t* start, const size_t* count, signed char* out) {
    return nc_get_vara_schar(ncid, varid, start, count, out);
}
int GetVara(int ncid, int varid, const size_t* start, const size_t* count, unsigned char* out) {
    return nc_get_vara_uchar(ncid, varid, start, count, out);
}
int GetVara(int ncid, int varid, const size_t* start, const size_t* count, short* out) {
    return nc_get_vara_short(ncid, varid, start, count, out);
}
int GetVara(int ncid, int varid, const size_t* start, const size_t* count, unsigned short* out) {
    return nc_get_vara_ushort(ncid, varid, start, count, out);
}
int GetVara(int ncid, int varid, const size_t* start, const size_t* count, int* out) {
    return nc_get_vara_int(ncid, varid, start, count, out);
}
int GetVara(int ncid, int varid, const size_t* start, const size_t* count, unsigned int* out) {
    return nc_get_vara_uint(ncid, varid, start, count, out);
}
int GetVara(int ncid, int varid, const size_t* start, const size_t* count, long long* out) {
    return nc_get_vara_longlong(ncid, varid, start, count, out);
}
int GetVara(int ncid, int varid, const size_t* start, const size_t* count, unsigned long long* out) {
    return nc_get_vara_ulonglong(ncid, varid, start, count, out);
}
int GetVara(int ncid, int varid, const size_t* start, const size_t* count, float* out) {
    return nc_get_vara_float(ncid, varid, start, count, out);
}
int GetVara(int ncid, int varid, const size_t* start, const size_t* count, double* out) {
    return nc_get_vara_double(ncid, varid, start, count, out);
}

// The mapped counterparts of GetVara. The null argument is the stride, which the library takes as
// 1 in each dimension. imap holds distances in elements, not bytes: for count {2, 3} and imap {1,
// 2}, element (i, j) lands at out[i + 2 * j], which transposes the slab.
int GetVarm(int ncid, int varid, const size_t* start, const size_t* count, const ptrdiff_t* imap,
            signed char* out) {
    return nc_get_varm_schar(ncid, varid, start, count, nullptr, imap, out);
}
int GetVarm(int ncid, int varid, const size_t* start, const size_t* count, const ptrdiff_t* imap,
            unsigned char* out) {
    return nc_get_varm_uchar(ncid, varid, start, count, nullptr, imap, out);
}
int GetVarm(int ncid, int varid, const size_t* start, const size_t* count, const ptrdiff_t* imap,
            short* out) {
    return nc_get_varm_short(ncid, varid, start, count, nullptr, imap, out);
}
int GetVarm(int ncid, int varid, const size_t* start, const size_t* count, const ptrdiff_t* imap,
            unsigned short* out) {
    return nc_get_varm_ushort(ncid, varid, start, count, nullptr, imap, out);
}
int GetVarm(int ncid, int varid, const size_t* start, const size_t* count, const ptrdiff_t* imap, int* out) {
    return nc_get_varm_int(ncid, varid, start, count, nullptr, imap, out);
}
int GetVarm(int ncid, int varid, const size_t* start, const size_t* count, const ptrdiff_t* imap,
            unsigned int* out) {
    return nc_get_varm_uint(ncid, varid, start, count, nullptr, imap, out);
}
int GetVarm(int ncid, int varid, const size_t* start, const size_t* count, const ptrdiff_t* imap,
            long long* out) {
    return nc_get_varm_longlong(ncid, varid, start, count, nullptr, imap, out);
}
int GetVarm(int ncid, int varid, const size_t* start, const size_t* count, const ptrdiff_t* imap,
            unsigned long long* out) {
    return nc_get_varm_ulonglong(ncid, varid, start, count, nullptr, imap, out);
}
int GetVarm(int ncid, int varid, const size_t* start, const size_t* count, const ptrdiff_t* imap,
            float* out) {
    return nc_get_varm_float(ncid, varid, start, count, nullptr, imap, out);
}
int GetVarm(int ncid, int varid, const size_t* start, const size_t* count, const ptrdiff_t* imap,
            double* out) {
    return nc_get_varm_double(ncid, varid, start, count, nullptr, imap, out);
}
}  // namespace

// Returns a file whose shape is already loaded. If LoadShape throws, the shared_ptr releases the
// half-built object and its handle on the way out.
std::shared_ptr<NcFile> NcFile::Open(const std::string& pathOrUrl) {
    // Keeps the source as the caller wrote it, so the error message shows that form and not the
    // absolute path.
    const ncio::NcSource given(pathOrUrl);
    std::string source = pathOrUrl;
    if (!given.IsUrl()) {
        // A local file is known by its absolute path, so that layers kept for later runs find it from any
        // working directory.
        std::error_code ec;
        // The error_code overload does not throw for a path that cannot be resolved; the text as
        // given is then used for opening.
        const auto absolute = std::filesystem::absolute(pathOrUrl, ec);
        if (!ec) source = absolute.lexically_normal().string();
    }
    ncio::NcHandle handle;
    try {
        handle = ncio::NcOpen(ncio::NcSource(source));
    } catch (const ncio::NcOpenError& e) {
        // Running out of memory keeps its own result code; the other open failures become E_FAIL,
        // with the library's reason in the text.
        const HRESULT result = e.Status() == NC_ENOMEM ? E_OUTOFMEMORY : E_FAIL;
        throw NcError(result, "cannot open \"" + given.Shown() + "\" as NetCDF: " + e.Reason());
    }
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<NcFile> file(new NcFile(std::move(handle), source));
    file->LoadShape();
    return file;
}

// The body runs before the members are destroyed, so the cached coordinate values go while handle_
// still exists.
NcFile::~NcFile() {
    ncio::NcLock lock;
    coordinates_.clear();
}

// Turns a status into an NcError whose text can name both the data set and the step, given in
// `what`. Callers hold NcLock from the library call up to this check.
void NcFile::Check(int status, const std::string& what) const {
    ncio::CheckStatus<NcError>(status, handle_.Source(), what);
}

// Fills dims_ first and vars_ second, because the dimension ids of a variable are translated into
// positions in dims_. It appends to both vectors, so it must run once per object.
void NcFile::LoadShape() {
    ncio::NcLock lock;
    int ndims = 0;
    // The first call asks for the number alone, the second fills a vector of that size. The last
    // argument 0 leaves out dimensions of parent groups.
    Check(nc_inq_dimids(ncid_, &ndims, nullptr, 0), "cannot list the dimensions");
    std::vector<int> dimids(static_cast<size_t>(ndims));
    if (ndims > 0) Check(nc_inq_dimids(ncid_, &ndims, dimids.data(), 0), "cannot list the dimensions");
    // Sorting by id fixes the order of dims_, and with it the meaning of each dimension index
    // handed out later.
    std::sort(dimids.begin(), dimids.end());
    for (int id : dimids) {
        char name[NC_MAX_NAME + 1] = {};
        size_t size = 0;
        Check(nc_inq_dim(ncid_, id, name, &size), "cannot read a dimension");
        dims_.push_back({name, id, size});
    }
    int nvars = 0;
    Check(nc_inq_varids(ncid_, &nvars, nullptr), "cannot list the variables");
    std::vector<int> varids(static_cast<size_t>(nvars));
    if (nvars > 0) Check(nc_inq_varids(ncid_, &nvars, varids.data()), "cannot list the variables");
    for (int id : varids) {
        // NC_MAX_NAME does not count the terminating null, hence the extra byte.
        char name[NC_MAX_NAME + 1] = {};
        Variable var;
        int nd = 0;
        Check(nc_inq_var(ncid_, id, name, &var.type, &nd, nullptr, nullptr), "cannot read a variable");
        std::vector<int> ids(static_cast<size_t>(nd));
        if (nd > 0)
            Check(nc_inq_vardimid(ncid_, id, ids.data()),
                  "cannot read the dimensions of " + std::string(name));
        // Translates ids into positions. With dimension ids 0 and 2 in dims_, a variable over id 2
        // gets index 1. An id that is not in dims_ fails the whole open, since the variable's
        // shape could not be described.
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

// The Match functions hand NameLookup the list and a way to get a name from an element; the Find
// functions below reduce the result to its index.
NameLookup::Match NcFile::MatchDimension(std::string_view name) const {
    return NameLookup::FindIn(dims_, name, [](const Dimension& d) -> const std::string& { return d.name; });
}
NameLookup::Match NcFile::MatchVariable(std::string_view name) const {
    return NameLookup::FindIn(vars_, name, [](const Variable& v) -> const std::string& { return v.name; });
}
// Searches the names of the variable's own dimensions, so the index is a position in var.dims and
// not in dims_. With var.dims {2, 0}, the name of dims_[0] gives 1, which is the position start
// and count need for that variable.
NameLookup::Match NcFile::MatchDimensionOf(const Variable& var, std::string_view dim) const {
    return NameLookup::FindIn(
        var.dims, dim, [this](int d) -> const std::string& { return dims_[static_cast<size_t>(d)].name; });
}

int NcFile::FindDimension(std::string_view name) const {
    return MatchDimension(name).index;
}
int NcFile::FindVariable(std::string_view name) const {
    return MatchVariable(name).index;
}
int NcFile::FindDimensionOf(const Variable& var, std::string_view dim) const {
    return MatchDimensionOf(var, dim).index;
}

// Takes the first variable, in file order, that has exactly the dimension's name and has that
// dimension first. It must be one-dimensional and not text, or text with a second dimension for
// the characters: char time(time, 19) qualifies, char time(time) does not. An index outside dims_
// gives -1, so callers may pass a failed lookup straight in.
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

// One use outside the last place of a text variable settles the answer as false. For char
// name(station, len), len gives true and station false. A dimension that no variable uses gives
// false as well, because `used` is never set.
bool NcFile::IsStringLengthDimension(int dim) const {
    bool used = false;
    for (const Variable& v : vars_) {
        auto it = std::find(v.dims.begin(), v.dims.end(), dim);
        // A variable without this dimension says nothing about it either way.
        if (it == v.dims.end()) continue;
        if (v.type != NC_CHAR || it + 1 != v.dims.end()) return false;
        used = true;
    }
    return used;
}

// Does not throw: an error of the inquiry counts as "not there", just like a missing attribute.
bool NcFile::HasAttribute(int varid, const char* name) const {
    ncio::NcLock lock;
    int attnum = 0;
    return nc_inq_attid(ncid_, varid, name, &attnum) == NC_NOERR;
}

// NC_NAT stands for an attribute that is absent or cannot be inquired.
nc_type NcFile::AttributeType(int varid, const char* name) const {
    ncio::NcLock lock;
    nc_type type = NC_NAT;
    if (nc_inq_atttype(ncid_, varid, name, &type) != NC_NOERR) return NC_NAT;
    return type;
}

// Gives nullopt for an absent attribute, for a numeric one and for an NC_STRING attribute of
// length 0. An NC_CHAR attribute of length 0 is present and gives an empty text. Of several
// strings the first is returned; AttributeAsVariant offers them all.
std::optional<std::string> NcFile::TextAttribute(int varid, const char* name) const {
    ncio::NcLock lock;
    nc_type type = NC_NAT;
    size_t len = 0;
    if (nc_inq_att(ncid_, varid, name, &type, &len) != NC_NOERR) return std::nullopt;
    if (type == NC_CHAR) {
        // The library returns exactly len characters and adds no terminator. Some writers store
        // the terminator as part of the attribute, so trailing nulls are dropped: "m\0" with len 2
        // becomes "m".
        std::string text(len, '\0');
        if (len > 0)
            Check(nc_get_att_text(ncid_, varid, name, text.data()), std::string("cannot read ") + name);
        while (!text.empty() && text.back() == '\0') text.pop_back();
        return text;
    }
    if (type == NC_STRING && len >= 1) {
        std::vector<char*> values(len, nullptr);
        Check(nc_get_att_string(ncid_, varid, name, values.data()), std::string("cannot read ") + name);
        // The text is copied before nc_free_string releases the strings the library allocated.
        std::string text = values[0] ? values[0] : "";
        nc_free_string(len, values.data());
        return text;
    }
    return std::nullopt;
}

// The library converts the values to double, which rounds large 64-bit integers: 9007199254740993
// arrives as 9007199254740992. ExactNumberAttribute avoids this conversion. Text is refused here
// because the library does not convert characters to numbers.
std::optional<std::vector<double>> NcFile::NumberAttribute(int varid, const char* name) const {
    ncio::NcLock lock;
    nc_type type = NC_NAT;
    size_t len = 0;
    if (nc_inq_att(ncid_, varid, name, &type, &len) != NC_NOERR) return std::nullopt;
    if (type == NC_CHAR || type == NC_STRING || len == 0 || !ncio::IsNcNumber(type)) return std::nullopt;
    std::vector<double> values(len);
    Check(nc_get_att_double(ncid_, varid, name, values.data()), std::string("cannot read ") + name);
    return values;
}

// nc_get_att does no conversion, so the raw buffer must have the attribute's own type;
// VisitNcNumber supplies that type as T. IsNcNumber has already excluded the types for which there
// is no T.
std::optional<std::vector<long double>> NcFile::ExactNumberAttribute(int varid, const char* name) const {
    ncio::NcLock lock;
    nc_type type = NC_NAT;
    size_t len = 0;
    if (nc_inq_att(ncid_, varid, name, &type, &len) != NC_NOERR || len == 0 || !ncio::IsNcNumber(type))
        return std::nullopt;
    std::vector<long double> values;
    ncio::VisitNcNumber(type, [&]<typename T>() {
        std::vector<T> raw(len);
        Check(nc_get_att(ncid_, varid, name, raw.data()), std::string("cannot read ") + name);
        values.assign(raw.begin(), raw.end());
    });
    return values;
}

// One string or number becomes a plain value, several become an array. NC_CHAR is one text
// whatever its length, so its len is a number of characters and not of values.
HRESULT NcFile::AttributeAsVariant(int varid, const char* name, VARIANT* value) const {
    ncio::NcLock lock;
    // Releases what the VARIANT held, so the caller must pass an initialized one. It stays
    // VT_EMPTY on each path that sets no value.
    VariantClear(value);
    nc_type type = NC_NAT;
    size_t len = 0;
    if (nc_inq_att(ncid_, varid, name, &type, &len) != NC_NOERR) return S_FALSE;
    if (type == NC_STRING && len > 1) return StringArrayAttribute(varid, name, len, value);
    if (type == NC_CHAR || type == NC_STRING) {
        const auto text = TextAttribute(varid, name);
        // An NC_STRING attribute of length 0 makes TextAttribute return nullopt and is passed on
        // as an empty text, since the attribute does exist. Detach hands the BSTR over to the
        // VARIANT.
        value->bstrVal = BString::FromUtf8(text.value_or("")).Detach();
        value->vt = VT_BSTR;
        return S_OK;
    }
    return ncio::VisitNcNumber(
        type, [&]<typename T>() { return NumberAttributeAsVariant<T>(varid, name, len, value); },
        [] { return S_FALSE; });  // user-defined types are not offered
}

// One element gives a scalar; any other length gives a zero-based vector, so a numeric attribute
// of length 0 becomes an empty array. Three NC_SHORT values arrive as VT_ARRAY | VT_I2 with
// indexes 0 to 2.
template <typename T>
HRESULT NcFile::NumberAttributeAsVariant(int varid, const char* name, size_t len, VARIANT* value) const {
    ncio::NcLock lock;
    std::vector<T> raw(len);
    if (len > 0) Check(nc_get_att(ncid_, varid, name, raw.data()), std::string("cannot read ") + name);
    constexpr VARTYPE vt = VariantTypeFor<T>();
    if (len == 1) {
        StoreValue(raw[0], *value);
        value->vt = vt;
        return S_OK;
    }
    SAFEARRAY* array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(len));
    if (array == nullptr) return E_OUTOFMEMORY;
    for (size_t i = 0; i < len; ++i) {
        const LONG index = static_cast<LONG>(i);
        // The array is not yet in the VARIANT, so it has to be destroyed here when an element
        // cannot be stored.
        if (FAILED(SafeArrayPutElement(array, &index, &raw[i]))) {
            SafeArrayDestroy(array);
            return E_FAIL;
        }
    }
    value->parray = array;
    // The type is set last: until the array is complete, the VARIANT stays VT_EMPTY and owns
    // nothing.
    value->vt = static_cast<VARTYPE>(VT_ARRAY | vt);
    return S_OK;
}

// Null entries from the library become empty texts, so the array keeps one element per stored
// string.
HRESULT NcFile::StringArrayAttribute(int varid, const char* name, size_t len, VARIANT* value) const {
    ncio::NcLock lock;
    std::vector<char*> texts(len, nullptr);
    Check(nc_get_att_string(ncid_, varid, name, texts.data()), std::string("cannot read ") + name);
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(len));
    // The test for a null array is part of the loop condition, so a failed allocation still
    // reaches nc_free_string before the function returns.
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

// Reads the values on the first request for a dimension and returns the same object afterwards. If
// reading throws, the slot stays null and the next call tries again. The reference remains valid
// as long as the NcFile, since entries are not replaced and each value object has its own
// allocation.
const DimensionValues& NcFile::Coordinates(int dim) const {
    ncio::NcLock lock;
    auto& slot = coordinates_[dim];
    if (!slot) slot = std::make_unique<DimensionValues>(DimensionValues::Read(*this, dim));
    return *slot;
}

// memType is the type wanted in memory and may differ from var.type; the library converts. start
// and count, and imap if given, need one entry per dimension of the variable. The buffer must have
// room for the product of the counts in memType elements, or for the furthest element that imap
// reaches. A value that does not fit memType makes the library return NC_ERANGE, which goes to
// Check like any other status.
void NcFile::Read(const Variable& var, const size_t* start, const size_t* count, const ptrdiff_t* imap,
                  nc_type memType, void* buffer) const {
    ncio::NcLock lock;
    // The visitor turns memType into a C++ type T, and the type of `out` then selects the
    // overload. The second function runs for a type that has no such T.
    const int status = ncio::VisitNcNumber(
        memType,
        [&]<typename T>() {
            T* out = static_cast<T*>(buffer);
            return imap ? GetVarm(ncid_, var.id, start, count, imap, out)
                        : GetVara(ncid_, var.id, start, count, out);
        },
        []() -> int { throw NcError(E_INVALIDARG, "unsupported pixel type"); });
    Check(status, "cannot read " + var.name);
}

// The buffer receives the product of the counts in characters, without a terminating null.
// NetCDF-C does not convert between text and numbers, so a numeric variable ends in an error.
void NcFile::ReadChars(const Variable& var, const size_t* start, const size_t* count, char* buffer) const {
    ncio::NcLock lock;
    Check(nc_get_vara_text(ncid_, var.id, start, count, buffer), "cannot read " + var.name);
}

std::vector<std::string> NcFile::ReadStrings(const Variable& var, const size_t* start,
                                             const size_t* count) const {
    ncio::NcLock lock;
    size_t n = 1;
    // A scalar variable has no dimensions and leaves n at 1, its single text. A count of 0 makes n
    // 0 and returns an empty list without a library call.
    for (size_t i = 0; i < var.dims.size(); ++i) n *= count[i];
    std::vector<char*> raw(n, nullptr);
    std::vector<std::string> texts;
    if (n == 0) return texts;
    Check(nc_get_vara_string(ncid_, var.id, start, count, raw.data()), "cannot read " + var.name);
    texts.reserve(n);
    for (char* s : raw) texts.emplace_back(s ? s : "");
    // The library allocated each string, so they go back to it once copied.
    nc_free_string(n, raw.data());
    return texts;
}

// The result has the file's order, last dimension fastest: for sizes {2, 3}, element (1, 0) is
// values[3]. A scalar gives one value, and a dimension of size 0 gives an empty vector.
std::vector<double> NcFile::ReadAllAsDouble(const Variable& var) const {
    ncio::NcLock lock;
    size_t total = 1;
    for (int d : var.dims) total *= dims_[static_cast<size_t>(d)].size;
    std::vector<double> values(total);
    if (total > 0) Check(nc_get_var_double(ncid_, var.id, values.data()), "cannot read " + var.name);
    return values;
}

// Gives one text per index of the first dimension, and an empty list for a scalar. The buffers are
// sized for the shapes that CoordinateVariable selects: one dimension for NC_STRING, two for
// NC_CHAR.
std::vector<std::string> NcFile::ReadTexts(const Variable& var) const {
    ncio::NcLock lock;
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
    // The second dimension is the fixed width of each text; with a single dimension, each
    // character is a text of its own.
    const size_t width = var.dims.size() > 1 ? dims_[static_cast<size_t>(var.dims[1])].size : 1;
    std::string raw(n * width, '\0');
    if (!raw.empty()) Check(nc_get_var_text(ncid_, var.id, raw.data()), "cannot read " + var.name);
    for (size_t i = 0; i < n; ++i) {
        std::string s = raw.substr(i * width, width);
        // Texts of fixed width are padded with nulls or blanks. The text is cut at the first null
        // and trailing blanks go after that, so "ab \0x" with width 5 becomes "ab".
        s.erase(std::find(s.begin(), s.end(), '\0'), s.end());
        while (!s.empty() && s.back() == ' ') s.pop_back();
        texts.push_back(std::move(s));
    }
    return texts;
}

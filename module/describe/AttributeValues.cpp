#include "module/describe/AttributeValues.h"

#include <netcdf.h>

#include <string>

#include "module/describe/NetCDFDirectFacts.h"
#include "platform/runtime/String816.h"

// The values are read with NetCDF-C: every NcAtt::getValues overload of netcdf-cxx4 4.3.1 first asks
// NcAtt::getType, the call that loses user-defined types (NetCDFDirectFacts.h) and that costs one more look-up
// of the attribute by name for every attribute read.
namespace {
// The VARIANT member that each element type fills.
void Put(VARIANT& v, signed char x) {
    v.vt = VT_I1, v.cVal = x;
}
void Put(VARIANT& v, unsigned char x) {
    v.vt = VT_UI1, v.bVal = x;
}
void Put(VARIANT& v, short x) {
    v.vt = VT_I2, v.iVal = x;
}
void Put(VARIANT& v, unsigned short x) {
    v.vt = VT_UI2, v.uiVal = x;
}
void Put(VARIANT& v, int x) {
    v.vt = VT_I4, v.lVal = x;
}
void Put(VARIANT& v, unsigned int x) {
    v.vt = VT_UI4, v.ulVal = x;
}
void Put(VARIANT& v, long long x) {
    v.vt = VT_I8, v.llVal = x;
}
void Put(VARIANT& v, unsigned long long x) {
    v.vt = VT_UI8, v.ullVal = x;
}
void Put(VARIANT& v, float x) {
    v.vt = VT_R4, v.fltVal = x;
}
void Put(VARIANT& v, double x) {
    v.vt = VT_R8, v.dblVal = x;
}

// Elements of the attribute's own type, read as they are stored.
template <class Element>
void ReadNumbers(const AttributeLocation& at, std::vector<Variant>& values) {
    std::vector<Element> numbers(values.size());
    CheckNetCDF(nc_get_att(at.group, at.variable, at.name.c_str(), numbers.data()));
    for (std::size_t i = 0; i < numbers.size(); ++i) Put(*values[i].Put(), numbers[i]);
}

// A char attribute is one text, up to its first zero byte.
void ReadChars(const AttributeLocation& at, std::size_t length, std::vector<Variant>& values) {
    std::string text(length, '\0');
    CheckNetCDF(nc_get_att_text(at.group, at.variable, at.name.c_str(), text.data()));
    text.resize(std::min(text.size(), text.find('\0')));
    values[0] = Variant(String816(text).View());
}

// Frees the strings that NetCDF-C allocated for a string attribute.
struct NetCDFStrings {
    explicit NetCDFStrings(std::size_t count) : pointers(count, nullptr) {}
    ~NetCDFStrings() { nc_free_string(pointers.size(), pointers.data()); }
    std::vector<char*> pointers;
};

// Every string of a string attribute becomes a value of its own.
void ReadStrings(const AttributeLocation& at, std::vector<Variant>& values) {
    NetCDFStrings strings(values.size());
    CheckNetCDF(nc_get_att_string(at.group, at.variable, at.name.c_str(), strings.pointers.data()));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = Variant(String816(strings.pointers[i]).View());
}
}  // namespace

bool ReadAttributeValues(const netCDF::NcAtt& attribute, std::vector<Variant>& values) {
    values.clear();
    if (attribute.isNull()) return false;
    const AttributeLocation at = LocationOf(attribute);
    nc_type type = NC_NAT;
    std::size_t length = 0;
    AttributeTypeAndLength(at, &type, &length);
    if (length < 1) return false;
    values.resize(type == NC_CHAR ? 1 : length);
    switch (type) {
        case NC_BYTE:
            ReadNumbers<signed char>(at, values);
            break;
        case NC_UBYTE:
            ReadNumbers<unsigned char>(at, values);
            break;
        case NC_SHORT:
            ReadNumbers<short>(at, values);
            break;
        case NC_USHORT:
            ReadNumbers<unsigned short>(at, values);
            break;
        case NC_INT:
            ReadNumbers<int>(at, values);
            break;
        case NC_UINT:
            ReadNumbers<unsigned int>(at, values);
            break;
        case NC_INT64:
            ReadNumbers<long long>(at, values);
            break;
        case NC_UINT64:
            ReadNumbers<unsigned long long>(at, values);
            break;
        case NC_FLOAT:
            ReadNumbers<float>(at, values);
            break;
        case NC_DOUBLE:
            ReadNumbers<double>(at, values);
            break;
        case NC_CHAR:
            ReadChars(at, length, values);
            break;
        case NC_STRING:
            ReadStrings(at, values);
            break;
        default:
            break;  // user-defined types: the values stay empty
    }
    return true;
}

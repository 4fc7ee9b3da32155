#include "module/describe/AttributeValues.h"

#include <netcdf.h>

#include <memory>
#include <string>

#include "module/describe/NetCDFTypeFacts.h"
#include "platform/runtime/String816.h"

namespace {
// Element types as they are read, and the VARIANT member each one fills.
template <class Element>
struct NumberKind;
template <>
struct NumberKind<signed char> {
    static void Put(VARIANT& v, signed char x) { v.vt = VT_I1, v.cVal = x; }
};
template <>
struct NumberKind<unsigned char> {
    static void Put(VARIANT& v, unsigned char x) { v.vt = VT_UI1, v.bVal = x; }
};
template <>
struct NumberKind<short> {
    static void Put(VARIANT& v, short x) { v.vt = VT_I2, v.iVal = x; }
};
template <>
struct NumberKind<unsigned short> {
    static void Put(VARIANT& v, unsigned short x) { v.vt = VT_UI2, v.uiVal = x; }
};
template <>
struct NumberKind<int> {
    static void Put(VARIANT& v, int x) { v.vt = VT_I4, v.lVal = x; }
};
template <>
struct NumberKind<unsigned int> {
    static void Put(VARIANT& v, unsigned int x) { v.vt = VT_UI4, v.ulVal = x; }
};
template <>
struct NumberKind<long long> {
    static void Put(VARIANT& v, long long x) { v.vt = VT_I8, v.llVal = x; }
};
template <>
struct NumberKind<unsigned long long> {
    static void Put(VARIANT& v, unsigned long long x) { v.vt = VT_UI8, v.ullVal = x; }
};
template <>
struct NumberKind<float> {
    static void Put(VARIANT& v, float x) { v.vt = VT_R4, v.fltVal = x; }
};
template <>
struct NumberKind<double> {
    static void Put(VARIANT& v, double x) { v.vt = VT_R8, v.dblVal = x; }
};

template <class Element>
void ReadNumbers(const netCDF::NcAtt& attribute, std::vector<Variant>& values) {
    std::vector<Element> numbers(values.size());
    attribute.getValues(numbers.data());
    for (std::size_t i = 0; i < numbers.size(); ++i) NumberKind<Element>::Put(*values[i].Put(), numbers[i]);
}

// A char attribute is one text, up to its first zero byte.
void ReadChars(const netCDF::NcAtt& attribute, std::vector<Variant>& values) {
    std::string text;
    attribute.getValues(text);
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
void ReadStrings(const netCDF::NcAtt& attribute, std::vector<Variant>& values) {
    NetCDFStrings strings(values.size());
    attribute.getValues(strings.pointers.data());
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = Variant(String816(strings.pointers[i]).View());
}

std::size_t ValueCount(nc_type type, std::size_t length) {
    return type == NC_CHAR ? 1 : length;
}
}  // namespace

bool ReadAttributeValues(const netCDF::NcAtt& attribute, std::vector<Variant>& values) {
    values.clear();
    if (attribute.isNull()) return false;
    const nc_type type = AttributeTypeId(attribute);
    const std::size_t length = attribute.getAttLength();
    if (length < 1) return false;
    values.resize(ValueCount(type, length));
    switch (type) {
        case NC_BYTE:
            ReadNumbers<signed char>(attribute, values);
            break;
        case NC_UBYTE:
            ReadNumbers<unsigned char>(attribute, values);
            break;
        case NC_SHORT:
            ReadNumbers<short>(attribute, values);
            break;
        case NC_USHORT:
            ReadNumbers<unsigned short>(attribute, values);
            break;
        case NC_INT:
            ReadNumbers<int>(attribute, values);
            break;
        case NC_UINT:
            ReadNumbers<unsigned int>(attribute, values);
            break;
        case NC_INT64:
            ReadNumbers<long long>(attribute, values);
            break;
        case NC_UINT64:
            ReadNumbers<unsigned long long>(attribute, values);
            break;
        case NC_FLOAT:
            ReadNumbers<float>(attribute, values);
            break;
        case NC_DOUBLE:
            ReadNumbers<double>(attribute, values);
            break;
        case NC_CHAR:
            ReadChars(attribute, values);
            break;
        case NC_STRING:
            ReadStrings(attribute, values);
            break;
        default:
            break;  // user-defined types: the values stay empty
    }
    return true;
}

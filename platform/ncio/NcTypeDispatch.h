#pragma once
// The one dispatch from a NetCDF external type to the C++ type of one of its values, in place of a switch
// over nc_type at every place that handles values by type.

#include <netcdf.h>

#include <cstddef>
#include <type_traits>

namespace ncio {

// Returns visit.template operator()<T>() for the C++ type T of the ten numeric atomic types (NC_BYTE is
// signed char, NC_UBYTE unsigned char, ..., NC_UINT64 unsigned long long, NC_FLOAT float, NC_DOUBLE double),
// and other() for every other type (NC_CHAR, NC_STRING, user-defined). Both return the same type.
template <typename Visit, typename Other>
decltype(auto) VisitNcNumber(nc_type type, Visit&& visit, Other&& other) {
    switch (type) {
        case NC_BYTE:
            return visit.template operator()<signed char>();
        case NC_UBYTE:
            return visit.template operator()<unsigned char>();
        case NC_SHORT:
            return visit.template operator()<short>();
        case NC_USHORT:
            return visit.template operator()<unsigned short>();
        case NC_INT:
            return visit.template operator()<int>();
        case NC_UINT:
            return visit.template operator()<unsigned int>();
        case NC_INT64:
            return visit.template operator()<long long>();
        case NC_UINT64:
            return visit.template operator()<unsigned long long>();
        case NC_FLOAT:
            return visit.template operator()<float>();
        case NC_DOUBLE:
            return visit.template operator()<double>();
        default:
            return other();
    }
}

// Calls visit.template operator()<T>() for a numeric type; does nothing for the others.
template <typename Visit>
void VisitNcNumber(nc_type type, Visit&& visit) {
    VisitNcNumber(type, visit, [] {});
}

// True for the ten numeric atomic types.
inline bool IsNcNumber(nc_type type) {
    return VisitNcNumber(
        type, []<typename>() { return true; }, [] { return false; });
}

// Bytes of one element of a fixed-size atomic type (the numbers and NC_CHAR); 0 for NC_STRING and
// user-defined types.
inline size_t NcTypeSize(nc_type type) {
    if (type == NC_CHAR) return 1;
    return VisitNcNumber(
        type, []<typename T>() { return sizeof(T); }, [] { return size_t{0}; });
}

// The CDL name of an atomic type ("byte", "char", ..., "string"); "" for every other type.
inline const char* NcTypeName(nc_type type) {
    static constexpr const char* kNames[] = {"",      "byte",   "char", "short", "int",    "float", "double",
                                             "ubyte", "ushort", "uint", "int64", "uint64", "string"};
    return type >= 0 && type <= NC_STRING ? kNames[type] : "";
}

// The numeric external type whose values have C++ type T: the inverse of VisitNcNumber.
template <typename T>
constexpr nc_type NcTypeOf() {
    if constexpr (std::is_same_v<T, signed char>) return NC_BYTE;
    if constexpr (std::is_same_v<T, unsigned char>) return NC_UBYTE;
    if constexpr (std::is_same_v<T, short>) return NC_SHORT;
    if constexpr (std::is_same_v<T, unsigned short>) return NC_USHORT;
    if constexpr (std::is_same_v<T, int>) return NC_INT;
    if constexpr (std::is_same_v<T, unsigned int>) return NC_UINT;
    if constexpr (std::is_same_v<T, long long>) return NC_INT64;
    if constexpr (std::is_same_v<T, unsigned long long>) return NC_UINT64;
    if constexpr (std::is_same_v<T, float>) return NC_FLOAT;
    if constexpr (std::is_same_v<T, double>) return NC_DOUBLE;
}

// NetCDF-C's default fill value of a numeric type.
template <typename T>
constexpr T NcDefaultFill() {
    if constexpr (std::is_same_v<T, signed char>) return NC_FILL_BYTE;
    if constexpr (std::is_same_v<T, unsigned char>) return NC_FILL_UBYTE;
    if constexpr (std::is_same_v<T, short>) return NC_FILL_SHORT;
    if constexpr (std::is_same_v<T, unsigned short>) return NC_FILL_USHORT;
    if constexpr (std::is_same_v<T, int>) return NC_FILL_INT;
    if constexpr (std::is_same_v<T, unsigned int>) return NC_FILL_UINT;
    if constexpr (std::is_same_v<T, long long>) return NC_FILL_INT64;
    if constexpr (std::is_same_v<T, unsigned long long>) return NC_FILL_UINT64;
    if constexpr (std::is_same_v<T, float>) return NC_FILL_FLOAT;
    if constexpr (std::is_same_v<T, double>) return NC_FILL_DOUBLE;
}

}  // namespace ncio

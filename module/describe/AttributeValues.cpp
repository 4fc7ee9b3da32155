/*
 * Turns the attributes of a NetCDF file into Variants or into display text. ReadAttributeValues
 * fills a list of Variants, while AttributeValueText writes one UTF-8 string, either by asking
 * NetCDF-C or from a classic header already in memory; both text paths end in the same Append
 * helpers, so they format alike. Elements of user-defined types have a text form only: their raw
 * bytes are read once and ElementText walks them recursively. Type and length must be the
 * attribute's own, because the buffers are sized from them and NetCDF-C is never told how large a
 * buffer is.
 */
#include "module/describe/AttributeValues.h"

#include <netcdf.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "module/describe/NetCDFDirectFacts.h"
#include "module/describe/ValueText.h"
#include "platform/ncio/NcTypeDispatch.h"
#include "platform/runtime/String816.h"
#include "platform/runtime/UTF8Util.h"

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

// The reads of one element type. Each finds the attribute once; nc_get_att finds it twice (its type first).
int GetNumbers(const AttributeLocation& at, signed char* to) {
    // The typed getters convert to the type of the pointer, so nothing is converted only as long
    // as the caller picks the element type that matches the stored one. They refuse text
    // attributes, which is why char has no overload here.
    return nc_get_att_schar(at.group, at.variable, at.name.c_str(), to);
}
int GetNumbers(const AttributeLocation& at, unsigned char* to) {
    return nc_get_att_uchar(at.group, at.variable, at.name.c_str(), to);
}
int GetNumbers(const AttributeLocation& at, short* to) {
    return nc_get_att_short(at.group, at.variable, at.name.c_str(), to);
}
int GetNumbers(const AttributeLocation& at, unsigned short* to) {
    return nc_get_att_ushort(at.group, at.variable, at.name.c_str(), to);
}
int GetNumbers(const AttributeLocation& at, int* to) {
    return nc_get_att_int(at.group, at.variable, at.name.c_str(), to);
}
int GetNumbers(const AttributeLocation& at, unsigned int* to) {
    return nc_get_att_uint(at.group, at.variable, at.name.c_str(), to);
}
int GetNumbers(const AttributeLocation& at, long long* to) {
    return nc_get_att_longlong(at.group, at.variable, at.name.c_str(), to);
}
int GetNumbers(const AttributeLocation& at, unsigned long long* to) {
    return nc_get_att_ulonglong(at.group, at.variable, at.name.c_str(), to);
}
int GetNumbers(const AttributeLocation& at, float* to) {
    return nc_get_att_float(at.group, at.variable, at.name.c_str(), to);
}
int GetNumbers(const AttributeLocation& at, double* to) {
    return nc_get_att_double(at.group, at.variable, at.name.c_str(), to);
}

// Elements of the attribute's own type, read as they are stored.
template <class Element>
void ReadNumbers(const AttributeLocation& at, std::vector<Variant>& values) {
    // The caller has already sized values to the attribute's length, and that size is the only
    // bound on what the getter writes into numbers.
    std::vector<Element> numbers(values.size());
    CheckNetCDF(GetNumbers(at, numbers.data()));
    for (std::size_t i = 0; i < numbers.size(); ++i) Put(*values[i].Put(), numbers[i]);
}

// A char attribute is one text, up to its first zero byte.
void ReadChars(const AttributeLocation& at, std::size_t length, std::vector<Variant>& values) {
    // The buffer has the exact length because nc_get_att_text adds no terminator of its own.
    std::string text(length, '\0');
    CheckNetCDF(nc_get_att_text(at.group, at.variable, at.name.c_str(), text.data()));
    // Without a zero byte find gives npos, the largest size_t, so min keeps the whole text. The
    // three bytes "m", 0, 0 shrink to length 1, while "abc" stays at 3.
    text.resize(std::min(text.size(), text.find('\0')));
    values[0] = Variant(String816(text).View());
}

// Frees the strings that NetCDF-C allocated for a string attribute.
struct NetCDFStrings {
    // The pointers start as null, so if the read fails before filling them the destructor has
    // nothing to free.
    explicit NetCDFStrings(std::size_t count) : pointers(count, nullptr) {}
    ~NetCDFStrings() { nc_free_string(pointers.size(), pointers.data()); }
    std::vector<char*> pointers;
};

// Every string of a string attribute becomes a value of its own.
void ReadStrings(const AttributeLocation& at, std::vector<Variant>& values) {
    // The owner has to exist before the read is checked, so that strings already allocated are
    // freed when the check throws. The Variants are built from the text before the owner goes out
    // of scope.
    NetCDFStrings strings(values.size());
    CheckNetCDF(nc_get_att_string(at.group, at.variable, at.name.c_str(), strings.pointers.data()));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = Variant(String816(strings.pointers[i]).View());
}

// Elements of user-defined types, written as ncdump writes them: enum values by their member names, opaque
// values as 0X and upper-case hex digits, vlen and compound values as {a, b}.
std::u16string ElementText(int group, nc_type type, const unsigned char* data);

template <class Number>
Number Load(const unsigned char* data) {
    // Copying the bytes avoids a cast to Number*, which would need aligned data. An element sits
    // at an arbitrary offset of a byte buffer, for example inside a compound value.
    Number value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

std::u16string AtomicText(nc_type type, const unsigned char* data) {
    Variant value;
    if (type == NC_CHAR) {
        value = Variant(String816(std::string(1, static_cast<char>(data[0]))).View());
    } else if (type == NC_STRING) {
        // A string element is stored as a pointer to memory NetCDF-C allocated, not as characters.
        // The text is taken here while that memory is alive, and a null pointer counts as empty
        // text.
        const char* text = Load<const char*>(data);
        value = Variant(String816(text ? text : "").View());
    } else {
        ncio::VisitNcNumber(type, [&]<typename T>() { Put(*value.Put(), Load<T>(data)); });
    }
    return VariantToText(value.Get());
}

long long EnumNumber(nc_type base, const unsigned char* data) {
    // nc_inq_enum_ident takes its value as a long long, so the number is widened from its base
    // type with its sign kept: the byte 0xFF becomes -1 for NC_BYTE and 255 for NC_UBYTE.
    return ncio::VisitNcNumber(
        base,
        [&]<typename T>() -> long long {
            if constexpr (std::is_integral_v<T>) return static_cast<long long>(Load<T>(data));
            return Load<long long>(data);
        },
        [&] { return Load<long long>(data); });
}

std::u16string EnumText(int group, nc_type type, nc_type base, const unsigned char* data) {
    const long long number = EnumNumber(base, data);
    char name[NC_MAX_NAME + 1] = {};
    // A stored number need not match any member of the enum. Such a value is written as its plain
    // number instead of failing the whole attribute.
    if (nc_inq_enum_ident(group, type, number, name) != NC_NOERR) return AtomicText(base, data);
    return String816(name).Str();
}

std::u16string OpaqueText(const unsigned char* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::u16string text = u"0X";
    for (std::size_t i = 0; i < size; ++i) {
        // The high half of each byte comes first and leading zeros stay, so the bytes 0x0A 0xFF
        // give 0X0AFF and the text has two digits for each byte.
        text += static_cast<char16_t>(kDigits[data[i] >> 4]);
        text += static_cast<char16_t>(kDigits[data[i] & 0xF]);
    }
    return text;
}

std::u16string VlenText(int group, nc_type base, const unsigned char* data) {
    // The buffer holds only a length and a pointer; the elements lie in separate memory, size
    // bytes apart in their base type. A length of zero skips the loop and gives {}.
    const auto vlen = Load<nc_vlen_t>(data);
    std::size_t size = 0;
    CheckNetCDF(nc_inq_type(group, base, nullptr, &size));
    std::u16string text = u"{";
    const auto* elements = static_cast<const unsigned char*>(vlen.p);
    for (std::size_t i = 0; i < vlen.len; ++i) {
        if (i > 0) text += u", ";
        text += ElementText(group, base, elements + i * size);
    }
    return text + u"}";
}

std::u16string CompoundText(int group, nc_type type, std::size_t fields, const unsigned char* data) {
    std::u16string text = u"{";
    for (std::size_t f = 0; f < fields; ++f) {
        std::size_t offset = 0, size = 0;
        nc_type fieldType = NC_NAT;
        int rank = 0;
        // The offset comes from the type itself and is not summed from field sizes, since a
        // compound may have padding between its fields.
        CheckNetCDF(nc_inq_compound_field(group, type, static_cast<int>(f), nullptr, &offset, &fieldType,
                                          &rank, nullptr));
        std::vector<int> shape(static_cast<std::size_t>(rank));
        CheckNetCDF(nc_inq_compound_fielddim_sizes(group, type, static_cast<int>(f), shape.data()));
        CheckNetCDF(nc_inq_type(group, fieldType, nullptr, &size));
        // Starting at 1 makes a field of rank 0 a single element. An array field of extents 2 and
        // 3 gives 6 elements, which are written in storage order without inner braces; with 4-byte
        // elements the one at i = 4 starts 16 bytes after the field's offset.
        std::size_t count = 1;
        for (int extent : shape) count *= static_cast<std::size_t>(extent);
        if (f > 0) text += u", ";
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) text += u", ";
            text += ElementText(group, fieldType, data + offset + i * size);
        }
    }
    return text + u"}";
}

std::u16string ElementText(int group, nc_type type, const unsigned char* data) {
    // Ids above NC_MAX_ATOMIC_TYPE belong to user-defined types. Vlen and compound values call
    // back into this function for their parts, and the recursion ends here at atomic elements or
    // at an enum or opaque value.
    if (type <= NC_MAX_ATOMIC_TYPE) return AtomicText(type, data);
    std::size_t size = 0, fields = 0;
    nc_type base = NC_NAT;
    int typeClass = 0;
    // The meaning of base and fields depends on the class: base is set for enum and vlen types,
    // fields is the member count of a compound.
    CheckNetCDF(nc_inq_user_type(group, type, nullptr, &size, &base, &fields, &typeClass));
    if (typeClass == NC_ENUM) return EnumText(group, type, base, data);
    if (typeClass == NC_OPAQUE) return OpaqueText(data, size);
    if (typeClass == NC_VLEN) return VlenText(group, base, data);
    if (typeClass == NC_COMPOUND) return CompoundText(group, type, fields, data);
    return {};
}

// The elements of an attribute of a user-defined type, each as ElementText writes it. The memory that
// NetCDF-C allocates inside them (vlen elements, strings) is freed before returning.
std::vector<std::u16string> UserTypeTexts(const AttributeLocation& at, nc_type type, std::size_t length) {
    std::size_t size = 0;
    CheckNetCDF(nc_inq_type(at.group, type, nullptr, &size));
    std::vector<unsigned char> data(size * length);
    CheckNetCDF(nc_get_att(at.group, at.variable, at.name.c_str(), data.data()));
    // Declared after the read has succeeded, so only filled data is reclaimed, and before the
    // formatting, so that an error thrown by ElementText still frees the nested memory. Being
    // declared later than data, it is also destroyed first, while the buffer still exists.
    struct Reclaim {
        const AttributeLocation& at;
        nc_type type;
        std::vector<unsigned char>& data;
        std::size_t length;
        ~Reclaim() { nc_reclaim_data(at.group, type, data.data(), length); }
    } reclaim{at, type, data, length};
    std::vector<std::u16string> texts;
    for (std::size_t i = 0; i < length; ++i)
        texts.push_back(ElementText(at.group, type, data.data() + i * size));
    return texts;
}
}  // namespace

// Returns false with an empty list for an attribute without elements. Otherwise the list has one
// Variant per element, except that a char attribute gives a single one: five chars make one value,
// three ints make three.
bool ReadAttributeValues(const AttributeLocation& at, nc_type type, std::size_t length,
                         std::vector<Variant>& values) {
    // Clearing first makes resize create fresh Variants, so nothing from an earlier attribute
    // remains where the type fills no values.
    values.clear();
    if (length < 1) return false;
    values.resize(type == NC_CHAR ? 1 : length);
    if (type == NC_CHAR) {
        ReadChars(at, length, values);
    } else if (type == NC_STRING) {
        ReadStrings(at, values);
    } else {
        // User-defined types leave the values empty.
        ncio::VisitNcNumber(type, [&]<typename T>() { ReadNumbers<T>(at, values); });
    }
    return true;
}

namespace {
// Text as the description shows it: what converting the bytes to UTF-16 and back gives, so that a byte
// sequence that is not UTF-8 shows as the replacement character in every output.
void AppendShownText(std::string& out, std::string_view bytes) {
    out += '"';
    // Pure ASCII comes back unchanged from the round trip through UTF-16, so it is appended
    // directly. The cast matters where char is signed: a byte such as 0xC3 would be negative there
    // and pass as below 0x80.
    const bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        out += bytes;
    else
        UTF8Util::AppendUtf8(out, UTF8Util::ToUtf16(bytes));
    out += '"';
}

// Numbers as FormatValueList shows them, joined with ",".
template <class T>
void AppendNumbers(std::string& text, const T* numbers, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (i > 0) text += ',';
        // Each type is widened to double, long long or unsigned long long, which selects the
        // AppendNumberText overload explicitly. It also makes one-byte integers print as numbers,
        // and unsigned 64-bit values keep their full range.
        if constexpr (std::is_floating_point_v<T>)
            AppendNumberText(text, static_cast<double>(numbers[i]));
        else if constexpr (std::is_signed_v<T>)
            AppendNumberText(text, static_cast<long long>(numbers[i]));
        else
            AppendNumberText(text, static_cast<unsigned long long>(numbers[i]));
    }
}

// A char attribute is one text, up to its first zero byte.
void AppendChars(std::string& text, std::string_view chars) {
    // With no zero byte the count is npos and substr takes everything; a text that begins with a
    // zero byte is shown as an empty pair of quotes.
    AppendShownText(text, chars.substr(0, chars.find('\0')));
}

// The values of an atomic attribute as FormatValueList shows them, formatted straight from what is read.
std::string AtomicValueText(const AttributeLocation& at, nc_type type, std::size_t length) {
    std::string text;
    if (type == NC_CHAR) {
        std::string chars(length, '\0');
        CheckNetCDF(nc_get_att_text(at.group, at.variable, at.name.c_str(), chars.data()));
        AppendChars(text, chars);
        return text;
    }
    if (type == NC_STRING) {
        NetCDFStrings strings(length);
        CheckNetCDF(nc_get_att_string(at.group, at.variable, at.name.c_str(), strings.pointers.data()));
        for (std::size_t i = 0; i < length; ++i) {
            if (i > 0) text += ',';
            // Each string gets its own quotes, and a null pointer shows as "" so that the number
            // of listed values still equals the attribute's length.
            AppendShownText(text, strings.pointers[i] ? strings.pointers[i] : "");
        }
        return text;
    }
    ncio::VisitNcNumber(type, [&]<typename T>() {
        std::vector<T> numbers(length);
        CheckNetCDF(GetNumbers(at, numbers.data()));
        AppendNumbers(text, numbers.data(), length);
    });
    return text;
}
}  // namespace

std::optional<std::string> AttributeValueText(const AttributeLocation& at, nc_type type, std::size_t length) {
    // No value at all is kept distinct from an empty text: a zero-length attribute gives nullopt,
    // while a char attribute holding one zero byte gives a pair of quotes.
    if (length < 1) return std::nullopt;
    if (type > NC_MAX_ATOMIC_TYPE) {
        std::u16string text;
        for (const auto& element : UserTypeTexts(at, type, length))
            text += (text.empty() ? u"" : u",") + element;
        return UTF8Util::ToUtf8(text);
    }
    return AtomicValueText(at, type, length);
}

std::optional<std::string> AttributeValueText(const ncio::ClassicHeaderAttributes& header,
                                              const ncio::ClassicHeaderAttributes::Entry& entry) {
    if (entry.length < 1) return std::nullopt;
    const auto length = static_cast<std::size_t>(entry.length);
    std::string text;
    if (entry.type == NC_CHAR) {
        // The length is passed explicitly, so the header's bytes need no terminator. AppendChars
        // then cuts at the first zero byte, just as for text read through NetCDF-C.
        AppendChars(text, std::string_view(header.Chars(entry), length));
        return text;
    }
    ncio::VisitNcNumber(entry.type, [&]<typename T>() {
        // Numbers receives no size, so the buffer must hold entry.length elements of the entry's
        // own type before the call.
        std::vector<T> numbers(length);
        header.Numbers(entry, numbers.data());
        AppendNumbers(text, numbers.data(), length);
    });
    return text;
}

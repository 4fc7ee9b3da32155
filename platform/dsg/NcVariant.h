#pragma once
// Values as the reader delivers them: one value of a variable (or no value), or the values of one feature's
// observations of a variable.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <variant>
#include <vector>

namespace VornDSG::System {

struct NcVariant;

// The observation values of one variable for one feature, in observation order, held as one typed column
// with a mask of missing values. An array that holds no value at all (the feature has no observations, or
// every one of them is missing) reports itself empty.
class NcVariantArray {
  public:
    NcVariantArray() = default;

    bool bEmpty() const { return present_ == 0; }
    size_t size() const { return size_; }
    // Value i (no value for an index outside the array).
    NcVariant operator[](size_t i) const;
    // Every value as a double: NaN where a value is missing, and for text.
    void ToDoubles(std::vector<double>& out) const;

    // Filling, for the reader: the array keeps its storage between features. Reset gives the column of n
    // values of type T (one of the alternatives 1 to 9 of NcVariant) and a mask of n entries; the filler
    // sets every value and mask entry (1: missing) and then calls Recount.
    template <typename T>
    T* Reset(size_t n);
    std::string* ResetText(size_t n);
    // The column Reset gave, for filling parts of it.
    template <typename T>
    T* Column() {
        return reinterpret_cast<T*>(column_.data());
    }
    std::string* Text() { return text_.data(); }
    uint8_t* Missing() { return missing_.data(); }
    void Recount();
    void Clear();
    // Values the array has room for without growing.
    size_t Capacity() const { return missing_.capacity(); }

    bool operator==(const NcVariantArray&) const;

  private:
    void ResetMask(size_t n, size_t kind);

    size_t kind_ = 0;  // the NcVariant alternative the column holds
    size_t size_ = 0;
    size_t present_ = 0;
    std::vector<uint64_t> column_;  // numbers, 8-byte aligned whatever their type
    std::vector<std::string> text_;
    std::vector<uint8_t> missing_;
};

// Alternatives, in this order: 0 no value, 1 unsigned 8-bit, 2 signed 8-bit, 3 signed 16-bit, 4 signed
// 32-bit, 5 unsigned 32-bit, 6 signed 64-bit, 7 unsigned 64-bit, 8 32-bit float, 9 64-bit float, 10 text
// (UTF-8), 11 value array. Unsigned 16-bit values are delivered as signed 32-bit.
using NcVariantBase = std::variant<std::monostate, uint8_t, int8_t, int16_t, int32_t, uint32_t, int64_t,
                                   uint64_t, float, double, std::string, NcVariantArray>;

struct NcVariant : NcVariantBase {
    using NcVariantBase::NcVariantBase;
    using NcVariantBase::operator=;
    NcVariant() = default;

    const NcVariantBase& base() const { return *this; }
};

template <typename T>
T* NcVariantArray::Reset(size_t n) {
    static_assert(std::is_arithmetic_v<T> && sizeof(T) <= sizeof(uint64_t));
    ResetMask(n, NcVariantBase(T{}).index());
    column_.resize((n * sizeof(T) + sizeof(uint64_t) - 1) / sizeof(uint64_t));
    return reinterpret_cast<T*>(column_.data());
}

// value, or NaN where missing (0 or 1) is 1; without a branch, so that loops of it vectorise.
inline double MaskedToNaN(double value, uint8_t missing) {
    const uint64_t keep = uint64_t{missing} - 1;  // every bit when present, none when missing
    const uint64_t nan = std::bit_cast<uint64_t>(std::numeric_limits<double>::quiet_NaN());
    return std::bit_cast<double>((std::bit_cast<uint64_t>(value) & keep) | (nan & ~keep));
}

// True for the "no value" alternative (and for an empty array).
bool s_bEmpty(const NcVariant& value);

// A number as a double (NaN for no value, text or arrays).
double s_ToDouble(const NcVariant& value);

}  // namespace VornDSG::System

namespace VornDSG {
using System::NcVariant;
using System::NcVariantArray;
}  // namespace VornDSG

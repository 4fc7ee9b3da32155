#pragma once
// Values as the reader delivers them: one value of a variable (or no value), or the values of one feature's
// observations of a variable.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace VornDSG::System {

struct NcVariant;

// The observation values of one variable for one feature, in observation order. An array that holds no value
// at all (the feature has no observations, or every one of them is missing) reports itself empty.
class NcVariantArray {
  public:
    NcVariantArray() = default;

    bool bEmpty() const;
    size_t size() const;
    const NcVariant& operator[](size_t i) const;

    // Filling, for the reader: the array keeps its storage between features.
    void Resize(size_t n);
    NcVariant& At(size_t i);
    void Clear();

    bool operator==(const NcVariantArray&) const;

  private:
    std::vector<NcVariant> values_;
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

// True for the "no value" alternative (and for an empty array).
bool s_bEmpty(const NcVariant& value);

// A number as a double (NaN for no value, text or arrays).
double s_ToDouble(const NcVariant& value);

}  // namespace VornDSG::System

namespace VornDSG {
using System::NcVariant;
using System::NcVariantArray;
}  // namespace VornDSG

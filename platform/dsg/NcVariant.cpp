/*
 * Fills, reads and compares a typed column of observation values whose gaps are marked in a byte
 * mask. A reset sets kind and size, the filler writes values and mask, and Recount then derives
 * the number present, on which emptiness rests. Reads get from the stored kind back to the C++
 * type through one switch, while text lives in a vector of its own.
 */
#include "platform/dsg/NcVariant.h"

#include <limits>

namespace VornDSG::System {

namespace {

// Calls visit.template operator()<T>() for the number type of alternative kind (1 to 9); other() otherwise.
template <typename Visit, typename Other>
decltype(auto) VisitKind(size_t kind, Visit&& visit, Other&& other) {
    // The cases must follow the order of alternatives in NcVariantBase, since kind_ is an index()
    // of it.
    switch (kind) {
        case 1:
            return visit.template operator()<uint8_t>();
        case 2:
            return visit.template operator()<int8_t>();
        case 3:
            return visit.template operator()<int16_t>();
        case 4:
            return visit.template operator()<int32_t>();
        case 5:
            return visit.template operator()<uint32_t>();
        case 6:
            return visit.template operator()<int64_t>();
        case 7:
            return visit.template operator()<uint64_t>();
        case 8:
            return visit.template operator()<float>();
        case 9:
            return visit.template operator()<double>();
        default:
            return other();
    }
}

}  // namespace

void NcVariantArray::ResetMask(size_t n, size_t kind) {
    kind_ = kind;
    size_ = n;
    // Counts the values as present until Recount has read the mask.
    present_ = n;
    missing_.resize(n);  // the filler sets every entry
}

std::string* NcVariantArray::ResetText(size_t n) {
    ResetMask(n, NcVariantBase(std::string()).index());
    text_.resize(n);
    return text_.data();
}

void NcVariantArray::Recount() {
    const uint8_t* m = missing_.data();
    const size_t n = size_;
    size_t missing = 0;
    // Adds up the entries, so they must be 0 or 1: the mask 0, 1, 0, 0, 1 gives 2 missing and 3
    // present.
    for (size_t i = 0; i < n; ++i) missing += m[i];
    present_ = n - missing;
}

void NcVariantArray::Clear() {
    ResetMask(0, 0);
}

NcVariant NcVariantArray::operator[](size_t i) const {
    if (i >= size_ || missing_[i]) return NcVariant();
    // Text is not in column_, so it is handled before VisitKind, whose switch has no case for it.
    if (kind_ == NcVariantBase(std::string()).index()) return text_[i];
    return VisitKind(
        kind_, [&]<typename T>() { return NcVariant(reinterpret_cast<const T*>(column_.data())[i]); },
        [] { return NcVariant(); });
}

void NcVariantArray::ToDoubles(std::vector<double>& out) const {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    out.resize(size_);
    VisitKind(
        kind_,
        [&]<typename T>() {
            // Locals, so that the compiler need not fear that writing out changes the array it reads.
            const T* __restrict p = reinterpret_cast<const T*>(column_.data());
            const uint8_t* __restrict m = missing_.data();
            double* __restrict o = out.data();
            const size_t n = size_;
            for (size_t i = 0; i < n; ++i) o[i] = MaskedToNaN(static_cast<double>(p[i]), m[i]);
        },
        [&] { out.assign(size_, kNaN); });
}

bool NcVariantArray::operator==(const NcVariantArray& other) const {
    if (size_ != other.size_) return false;
    for (size_t i = 0; i < size_; ++i) {
        // Compares type and value: an int32_t 1 differs from a double 1.0, two missing values are
        // equal, and a present NaN makes an array unequal even to itself.
        if ((*this)[i] != other[i]) return false;
    }
    return true;
}

bool s_bEmpty(const NcVariant& value) {
    if (std::holds_alternative<std::monostate>(value)) return true;
    if (const auto* array = std::get_if<NcVariantArray>(&value)) return array->bEmpty();
    // A NaN or a string of length zero still counts as a value.
    return false;
}

double s_ToDouble(const NcVariant& value) {
    return std::visit(
        [](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_arithmetic_v<T>) {
                return static_cast<double>(v);
            } else {
                return std::numeric_limits<double>::quiet_NaN();
            }
        },
        value.base());
}

}  // namespace VornDSG::System

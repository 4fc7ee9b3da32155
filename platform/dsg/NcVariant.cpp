#include "platform/dsg/NcVariant.h"

#include <limits>

namespace VornDSG::System {

bool NcVariantArray::bEmpty() const {
    for (const NcVariant& v : values_) {
        if (!s_bEmpty(v)) return false;
    }
    return true;
}

const NcVariant& NcVariantArray::operator[](size_t i) const {
    return values_.at(i);
}

void NcVariantArray::Resize(size_t n) {
    values_.resize(n);
}

size_t NcVariantArray::size() const {
    return values_.size();
}

void NcVariantArray::Clear() {
    values_.clear();
}

NcVariant& NcVariantArray::At(size_t i) {
    return values_[i];
}

bool NcVariantArray::operator==(const NcVariantArray& other) const {
    return values_ == other.values_;
}

bool s_bEmpty(const NcVariant& value) {
    if (std::holds_alternative<std::monostate>(value)) return true;
    if (const auto* array = std::get_if<NcVariantArray>(&value)) return array->bEmpty();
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

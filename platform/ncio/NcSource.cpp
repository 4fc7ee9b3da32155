#include "platform/ncio/NcSource.h"

#include <cctype>

namespace ncio {
namespace {
bool HasScheme(const std::string& text) {
    const size_t colon = text.find("://");
    if (colon == std::string::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}
}  // namespace

NcSource::NcSource(std::string text) : text_(std::move(text)), isUrl_(HasScheme(text_)) {}

}  // namespace ncio

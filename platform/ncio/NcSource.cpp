/*
 * Sorts what an open is given into path or URL once, at construction, after turning a protocol
 * prefix into a mark behind the URL.
 */
#include "platform/ncio/NcSource.h"

#include <cctype>

#include "platform/runtime/UrlText.h"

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

// "dap2:http://..." as NetCDF-C reads it: "http://...#dap2".
std::string WithProtocolMark(const std::string& text) {
    for (const char* protocol : {"dap2", "dap4"}) {
        const std::string prefix = std::string(protocol) + ":";
        // The prefix counts only when a URL follows it: a local file named "dap2:x.nc" keeps its
        // name.
        if (text.compare(0, prefix.size(), prefix) == 0 && HasScheme(text.substr(prefix.size())))
            return text.substr(prefix.size()) + "#" + protocol;
    }
    return text;
}
}  // namespace

NcSource::NcSource(std::string text)
    : text_(WithProtocolMark(text)), shown_(UrlText::WithoutCredentials(text_)), isUrl_(HasScheme(text_)) {}

}  // namespace ncio

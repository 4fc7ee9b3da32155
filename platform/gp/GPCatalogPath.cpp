/*
 * Works on the path as text only and never touches the disk. The constructor strips trailing
 * separators, and the other methods find the last separator and the extension dot afresh on each
 * call, so no stored position can go stale when AppendFile or SetExtension changes the text.
 */
#include "platform/gp/GPCatalogPath.h"

namespace {
bool IsSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}
}  // namespace

// "/data/" becomes "/data", while "/" stays because the last character is never removed.
GPCatalogPath::GPCatalogPath(std::u16string_view path) : path_(path) {
    // Trailing separators name the folder itself.
    while (path_.size() > 1 && IsSeparator(path_.back())) path_.pop_back();
}

GPCatalogPath::GPCatalogPath(const OLECHAR* path)
    : GPCatalogPath(path ? std::u16string_view(path) : std::u16string_view()) {}

size_t GPCatalogPath::LastSeparator() const {
    // The index is unsigned, so it is tested before it is lowered; an empty path skips the loop.
    for (size_t i = path_.size(); i-- > 0;) {
        if (IsSeparator(path_[i])) return i;
    }
    return std::u16string::npos;
}

size_t GPCatalogPath::NameStart() const {
    const size_t separator = LastSeparator();
    return separator == std::u16string::npos ? 0 : separator + 1;
}

size_t GPCatalogPath::ExtensionDot() const {
    const size_t start = NameStart();
    const size_t dot = path_.rfind(u'.');
    // A dot at or before the name's start is no extension: ".profile" has none, nor has
    // "/data.v1/file", whose only dot belongs to the folder.
    if (dot == std::u16string::npos || dot <= start) return std::u16string::npos;
    return dot;
}

std::u16string GPCatalogPath::GetPath(bool withSeparator) const {
    const size_t separator = LastSeparator();
    if (separator == std::u16string::npos) return {};
    if (separator == 0) return path_.substr(0, 1);  // the root keeps its separator
    return path_.substr(0, withSeparator ? separator + 1 : separator);
}

std::u16string GPCatalogPath::GetName() const {
    return path_.substr(NameStart());
}

std::u16string GPCatalogPath::GetBaseName() const {
    const size_t start = NameStart();
    const size_t dot = ExtensionDot();
    // For "/data/a.b.tif" the name starts at 6 and the dot is at 9, so three characters, "a.b",
    // are taken.
    return path_.substr(start, dot == std::u16string::npos ? std::u16string::npos : dot - start);
}

std::u16string GPCatalogPath::GetExtension() const {
    const size_t dot = ExtensionDot();
    return dot == std::u16string::npos ? std::u16string() : path_.substr(dot + 1);
}

GPCatalogPath& GPCatalogPath::AppendFile(std::u16string_view name) {
    if (name.empty()) return *this;
    // The test avoids a doubled separator below the root and keeps a name added to an empty path
    // relative.
    if (!path_.empty() && !IsSeparator(path_.back())) path_ += u'/';
    path_ += name;
    return *this;
}

GPCatalogPath& GPCatalogPath::SetExtension(std::u16string_view extension) {
    if (!extension.empty() && extension.front() == u'.') extension.remove_prefix(1);
    const size_t dot = ExtensionDot();
    if (dot != std::u16string::npos) path_.erase(dot);
    if (!extension.empty()) {
        path_ += u'.';
        path_ += extension;
    }
    return *this;
}

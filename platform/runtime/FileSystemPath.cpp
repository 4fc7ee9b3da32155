#include "platform/runtime/FileSystemPath.h"

#include <algorithm>

#include "platform/runtime/UTF8Util.h"

namespace {
std::string ToNative(std::u16string_view text) {
    std::string s = UTF8Util::ToUtf8(text);
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}
}  // namespace

FileSystemPath::FileSystemPath(std::u16string_view text) : p_(ToNative(text)) {}

FileSystemPath FileSystemPath::FromUtf8(std::string_view text) {
    std::string s(text);
    std::replace(s.begin(), s.end(), '\\', '/');
    return FromPath(std::filesystem::path(s));
}

FileSystemPath FileSystemPath::FromPath(std::filesystem::path path) {
    FileSystemPath r;
    r.p_ = std::move(path);
    return r;
}

FileSystemPath& FileSystemPath::Append(std::u16string_view component) {
    p_ /= ToNative(component);
    return *this;
}

std::u16string FileSystemPath::FileName() const {
    return UTF8Util::ToUtf16(p_.filename().string());
}

std::u16string FileSystemPath::BaseName() const {
    return UTF8Util::ToUtf16(p_.stem().string());
}

std::u16string FileSystemPath::Extension() const {
    const std::string e = p_.extension().string();
    return UTF8Util::ToUtf16(e.empty() ? e : e.substr(1));
}

FileSystemPath& FileSystemPath::SetExtension(std::u16string_view extensionWithoutDot) {
    const std::string e = UTF8Util::ToUtf8(extensionWithoutDot);
    p_.replace_extension(e.empty() ? std::string() : "." + e);
    return *this;
}

std::u16string FileSystemPath::Text() const {
    return UTF8Util::ToUtf16(p_.string());
}

#pragma once
// FileSystemPath: a path of the file system, built from wide or UTF-8 text. The file system sees UTF-8.
// Both '/' and '\\' separate components of texts that come from the host.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/com/Types.h"

class FileSystemPath {
  public:
    FileSystemPath() = default;
    explicit FileSystemPath(std::u16string_view text);
    explicit FileSystemPath(const OLECHAR* text) : FileSystemPath(std::u16string_view(text ? text : u"")) {}
    explicit FileSystemPath(const std::u16string& text) : FileSystemPath(std::u16string_view(text)) {}
    static FileSystemPath FromPath(std::filesystem::path path);
    static FileSystemPath FromUtf8(std::string_view text);

    // Adds one component (a component that is an absolute path replaces the path, as std::filesystem does).
    FileSystemPath& Append(std::u16string_view component);
    FileSystemPath operator/(std::u16string_view component) const {
        FileSystemPath r(*this);
        return r.Append(component);
    }

    bool IsEmpty() const { return p_.empty(); }
    bool IsAbsolute() const { return p_.is_absolute(); }
    FileSystemPath Parent() const { return FromPath(p_.parent_path()); }
    // The last component, and the same without its extension; the extension without its dot.
    std::u16string FileName() const;
    std::u16string BaseName() const;
    std::u16string Extension() const;
    FileSystemPath& SetExtension(std::u16string_view extensionWithoutDot);

    const std::filesystem::path& Path() const { return p_; }
    std::string Utf8() const { return p_.string(); }
    std::u16string Text() const;

    friend bool operator==(const FileSystemPath& a, const FileSystemPath& b) { return a.p_ == b.p_; }

  private:
    std::filesystem::path p_;
};

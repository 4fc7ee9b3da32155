/*
 * Keeps a list of extensions without their leading dot and checks a value's path text against it,
 * without regard to case. AddExtension brings each entry to that form first, and both the check
 * and the description rely on it.
 */
#include "platform/gp/FileExtensionDomain.h"

#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_FileExtensionDomain, &CreateHostObject<FileExtensionDomain>);

HRESULT FileExtensionDomain::AddExtension(const OLECHAR* extension) {
    try {
        std::u16string text = GPText::Trim(GPText::View(extension));
        // One leading dot is removed, so ".tif" and "tif" are both stored as "tif". The emptiness
        // test comes afterwards, so a lone "." is refused as well.
        if (!text.empty() && text.front() == u'.') text.erase(0, 1);
        if (text.empty()) return E_INVALIDARG;
        extensions_.push_back(std::move(text));
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT FileExtensionDomain::GetCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(extensions_.size());
    return S_OK;
}

HRESULT FileExtensionDomain::GetExtension(LONG index, BSTR* extension) {
    if (extension == nullptr) return E_POINTER;
    *extension = nullptr;
    if (index < 0 || index >= static_cast<LONG>(extensions_.size())) return E_INVALIDARG;
    return GPText::CopyOut(extensions_[index], extension);
}

bool FileExtensionDomain::Admits(IGPValue* value, std::u16string* problem) const {
    // A domain with no extensions sets no limit.
    if (extensions_.empty()) return true;
    // Folders and workspaces are recognised by the name of the value's data type, not by looking
    // at the disk, so this text must match the type names exactly.
    const std::u16string type = TypeNameOf(value);
    if (type == u"Folder" || type == u"Workspace") return true;
    const std::u16string path = TextOf(value);
    const std::u16string extension = GPText::Extension(path);
    for (const auto& allowed : extensions_) {
        if (allowed == u"*" || GPText::EqualNoCase(allowed, extension)) return true;
    }
    *problem = u"\"" + path + u"\" does not have one of the extensions " + Description() + u".";
    return false;
}

std::u16string FileExtensionDomain::Description() const {
    std::u16string text;
    for (const auto& extension : extensions_) {
        if (!text.empty()) text += u", ";
        // The dot comes back only for display: entries "tif" and "*" read as "*.tif, *".
        text += extension == u"*" ? u"*" : u"*." + extension;
    }
    return text;
}

FileExtensionDomain* FileExtensionDomain::Copy() const {
    auto* copy = new FileExtensionDomain();
    copy->extensions_ = extensions_;
    return copy;
}

/*
 * Holds the allowed workspace kinds in the order they were added and tests a value by deriving one
 * kind from its text and looking for it in that list. Duplicates are kept, so they show in the
 * count and in the description.
 */
#include "platform/gp/WorkspaceDomain.h"

#include <algorithm>

#include "platform/gp/GPKinds.h"
#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_WorkspaceDomain, &CreateHostObject<WorkspaceDomain>);

HRESULT WorkspaceDomain::AddType(LONG kind) {
    if (kind < 0 || kind > 2) return E_INVALIDARG;
    kinds_.push_back(kind);
    return S_OK;
}

HRESULT WorkspaceDomain::GetCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(kinds_.size());
    return S_OK;
}

HRESULT WorkspaceDomain::GetType(LONG index, LONG* kind) {
    if (kind == nullptr) return E_POINTER;
    if (index < 0 || index >= static_cast<LONG>(kinds_.size())) return E_INVALIDARG;
    *kind = kinds_[index];
    return S_OK;
}

bool WorkspaceDomain::Admits(IGPValue* value, std::u16string* problem) const {
    // Decided before the value's text is read, so an unrestricted domain accepts any value.
    if (kinds_.empty() || std::count(kinds_.begin(), kinds_.end(), 0)) return true;
    const std::u16string path = TextOf(value);
    // Any text not recognised as a memory workspace counts as a folder; with kinds_ holding just
    // 2, such a value gets kind 1 and is refused.
    const LONG kind = GPKinds::IsMemoryWorkspace(path) ? 2 : 1;
    if (std::count(kinds_.begin(), kinds_.end(), kind)) return true;
    *problem = u"\"" + path + u"\" is not a workspace of an allowed kind (" + Description() + u").";
    return false;
}

// Kinds 1 and 2 give "folder, memory"; an empty list gives empty text.
std::u16string WorkspaceDomain::Description() const {
    std::u16string text;
    for (LONG kind : kinds_) {
        if (!text.empty()) text += u", ";
        text += kind == 1 ? u"folder" : kind == 2 ? u"memory" : u"any";
    }
    return text;
}

WorkspaceDomain* WorkspaceDomain::Copy() const {
    auto* copy = new WorkspaceDomain();
    copy->kinds_ = kinds_;
    return copy;
}

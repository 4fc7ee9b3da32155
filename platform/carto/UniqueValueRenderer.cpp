/*
 * Keeps the name of a field and a list of groups, and can describe the whole tree as text. Groups
 * are only appended, and each is held by reference, so changes made to a group after AddGroup show
 * up in the next Describe. Describe reaches the groups and classes through their interfaces alone.
 * TableLayerShow prints its text line by line.
 */
#include "platform/carto/UniqueValueRenderer.h"

#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String.h"

static HostClassRegistration registration(CLSID_UniqueValueRenderer, &CreateHostObject<UniqueValueRenderer>);

HRESULT UniqueValueRenderer::GetField(BSTR* field) {
    return String(field_).CopyTo(field);
}

// The field name is stored as given, with null as empty; no table is consulted.
HRESULT UniqueValueRenderer::PutField(const OLECHAR* field) {
    try {
        field_ = field ? field : u"";
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT UniqueValueRenderer::GetGroupCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(groups_.size());
    return S_OK;
}

HRESULT UniqueValueRenderer::GetGroup(LONG index, IUniqueValueGroup** group) {
    if (group == nullptr) return E_POINTER;
    *group = nullptr;
    // Valid positions are 0 to the count less one; for others *group is already null.
    if (index < 0 || static_cast<std::size_t>(index) >= groups_.size()) return E_INVALIDARG;
    return groups_[static_cast<std::size_t>(index)].CopyTo(group);
}

// Unlike InsertItem of a group, this does not look for duplicates, so a group added twice is
// listed twice.
HRESULT UniqueValueRenderer::AddGroup(IUniqueValueGroup* group) {
    if (group == nullptr) return E_INVALIDARG;
    try {
        groups_.emplace_back(group);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT UniqueValueRenderer::Describe(BSTR* text) {
    if (text == nullptr) return E_POINTER;
    try {
        String out;
        out.Format(u"unique value renderer of field \"%s\"\n", field_.c_str());
        for (const ComPtr<IUniqueValueGroup>& group : groups_) {
            BString heading;
            LONG count = 0;
            group->GetHeading(&heading);
            group->GetCount(&count);
            // An empty BSTR may be a null pointer, so an empty literal is passed to the %s in its
            // place.
            out += String().Format(u"group: %s\n", heading.IsEmpty() ? u"" : heading.Get()).View();
            for (LONG i = 0; i < count; ++i) {
                ComPtr<IUniqueValueClass> c;
                BString value, label;
                LONG rgb = 0;
                // A class that cannot be fetched is left out and the listing goes on with the
                // next.
                if (FAILED(group->GetItem(i, c.Put())) || !c) continue;
                c->GetValue(&value);
                c->GetLabel(&label);
                c->GetSymbol(&rgb);
                // The colour is padded to six hex digits, so 255 prints as #0000FF.
                out +=
                    String()
                        .Format(u"value: %s, colour #%06X, label %s\n", value.IsEmpty() ? u"" : value.Get(),
                                static_cast<unsigned>(rgb), label.IsEmpty() ? u"" : label.Get())
                        .View();
            }
        }
        return out.CopyTo(text);
    } catch (...) {
        *text = nullptr;
        // No exception may leave a COM method, so whatever was thrown ends as E_FAIL with a null
        // text.
        return E_FAIL;
    }
}

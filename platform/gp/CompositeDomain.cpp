/*
 * Joins member domains with "or": Admits asks each in turn and stops at the first that accepts.
 * The members are held by ComPtr in the order of adding, which also decides whose message explains
 * a refusal and how the description reads.
 */
#include "platform/gp/CompositeDomain.h"

#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_CompositeDomain, &CreateHostObject<CompositeDomain>);

HRESULT CompositeDomain::AddDomain(IGPDomain* domain) {
    if (domain == nullptr) return E_POINTER;
    // Holding itself would send Admits and Description into endless recursion; SetDomain makes the
    // same check.
    if (domain == static_cast<IGPDomain*>(this)) return E_INVALIDARG;
    try {
        members_.emplace_back(domain);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CompositeDomain::GetCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(members_.size());
    return S_OK;
}

HRESULT CompositeDomain::GetDomain(LONG index, IGPDomain** domain) {
    if (domain == nullptr) return E_POINTER;
    *domain = nullptr;
    if (index < 0 || index >= static_cast<LONG>(members_.size())) return E_INVALIDARG;
    return members_[index].CopyTo(domain);
}

HRESULT CompositeDomain::SetDomain(LONG index, IGPDomain* domain) {
    if (domain == nullptr) return E_POINTER;
    // Only an existing position can be replaced, so SetDomain never lengthens the list; with 2
    // members, index 2 is refused.
    if (index < 0 || index >= static_cast<LONG>(members_.size()) || domain == static_cast<IGPDomain*>(this))
        return E_INVALIDARG;
    members_[index] = ComPtr<IGPDomain>(domain);
    return S_OK;
}

HRESULT CompositeDomain::RemoveAll() {
    members_.clear();
    return S_OK;
}

bool CompositeDomain::Admits(IGPValue* value, std::u16string* problem) const {
    if (members_.empty()) return true;
    for (const auto& member : members_) {
        ComPtr<IGPMessage> message;
        // The level starts at 100, the first value that does not pass, so a message without a
        // readable level cannot admit the value.
        LONG level = 100;
        if (SUCCEEDED(member->MemberOf(value, message.Put())) && message &&
            SUCCEEDED(message->GetType(&level)) && level < 100)
            return true;
        // Only the first nonempty description is kept. A member that refuses with a blank message
        // leaves room for the next one to explain.
        if (message && problem->empty()) {
            BString text;
            message->GetDescription(&text);
            *problem = text.Str();
        }
    }
    return false;
}

std::u16string CompositeDomain::Description() const {
    std::u16string text;
    for (const auto& member : members_) {
        BString part;
        member->GetDescription(&part);
        // Blank parts are skipped so that no stray separator appears.
        if (part.IsEmpty()) continue;
        if (!text.empty()) text += u"; ";
        text += part.Str();
    }
    return text;
}

CompositeDomain* CompositeDomain::Copy() const {
    auto* copy = new CompositeDomain();
    // The copied list refers to the same member domains, so a change made inside one of them shows
    // in both composites.
    copy->members_ = members_;
    return copy;
}

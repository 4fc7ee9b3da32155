/*
 * Reads the names a parameter's coded-value domain offers and tests whether its present value fits
 * them. The names serve only for display; membership is decided by the domain itself, entry by
 * entry for a list. Failed calls mostly shrink the answer to an empty list, so a caller sees no
 * choices rather than an error.
 */
#include "cli/ParameterChoices.h"

#include "platform/com/ComPtr.h"
#include "platform/gp/IGPDomain.h"
#include "platform/gp/IGPListValue.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/IGPValue.h"
#include "platform/runtime/BString.h"

namespace ncgp {

namespace {

bool IsEmpty(IGPValue* value) {
    // Starts as true, and a failed call counts as empty too, so a value that cannot be examined is
    // never reported as a miss.
    VARIANT_BOOL empty = VARIANT_TRUE;
    return value == nullptr || FAILED(value->IsEmpty(&empty)) || empty != VARIANT_FALSE;
}

// The value itself, or the entries of a list.
std::vector<ComPtr<IGPValue>> Entries(IGPValue* value) {
    std::vector<ComPtr<IGPValue>> entries;
    // A value that is not a list becomes a list of one, so the caller needs a single loop.
    auto list = ComPtr<IMultiValue>::QueryFrom(value);
    if (!list) {
        entries.emplace_back(value);
        return entries;
    }
    LONG count = 0;
    list->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IGPValue> entry;
        if (SUCCEEDED(list->GetValue(i, entry.Put())) && entry) entries.push_back(entry);
    }
    return entries;
}

bool IsMember(IGPDomain* domain, IGPValue* value) {
    ComPtr<IGPMessage> verdict;
    LONG level = 0;
    // Membership comes as a message: any level below error passes, a warning included. A failed
    // call or a missing message counts as not a member.
    return SUCCEEDED(domain->MemberOf(value, verdict.Put())) && verdict &&
           SUCCEEDED(verdict->GetType(&level)) && level < GPMessageError;
}

}  // namespace

std::vector<std::string> OfferedChoices(IGPParameter* parameter) {
    std::vector<std::string> choices;
    ComPtr<IGPDomain> domain;
    if (parameter == nullptr || FAILED(parameter->GetDomain(domain.Put()))) return choices;
    auto coded = ComPtr<ICodedValueDomain>::QueryFrom(domain);
    LONG count = 0;
    if (!coded || FAILED(coded->GetCodeCount(&count))) return choices;
    for (LONG i = 0; i < count; ++i) {
        BString name;
        if (SUCCEEDED(coded->GetCode(i, &name))) choices.push_back(name.Utf8());
    }
    return choices;
}

std::vector<std::string> ChoicesMissed(IGPParameter* parameter) {
    std::vector<std::string> choices = OfferedChoices(parameter);
    ComPtr<IGPDomain> domain;
    ComPtr<IGPValue> value;
    // The order matters: a null parameter yields no choices, so the test stops before parameter is
    // dereferenced.
    if (choices.empty() || FAILED(parameter->GetDomain(domain.Put())) || !domain ||
        FAILED(parameter->GetValue(value.Put())) || IsEmpty(value.Get()) ||
        ComPtr<IValueTable>::QueryFrom(value))
        return {};
    for (const ComPtr<IGPValue>& entry : Entries(value.Get())) {
        // One misfit is enough to return the whole offer. With choices a and b, the list "a;c"
        // fails at c and returns both.
        if (!IsMember(domain.Get(), entry.Get())) return choices;
    }
    return {};
}

std::string JoinChoices(const std::vector<std::string>& choices) {
    std::string text;
    for (std::size_t i = 0; i < choices.size(); ++i) text += (i == 0 ? "" : " | ") + choices[i];
    return text;
}

}  // namespace ncgp

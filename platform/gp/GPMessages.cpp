/*
 * Keeps an ordered list of messages that can be used in two ways: as a log that Add extends, or as
 * one slot per parameter that ReplaceParameterMessage fills by index. Both work on the same
 * vector, so indexes refer to the same entries. The methods that touch the vector hold the lock
 * while they do, and AddMessages goes through Add for each message.
 */
#include "platform/gp/GPMessages.h"

#include "platform/gp/GPMessage.h"
#include "platform/gp/GPText.h"
#include "platform/gp/IClone.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_GPMessages, &CreateHostObject<GPMessages>);

// A list longer than this is refused: an index from outside must not make the list allocate without bound.
static constexpr LONG kMaxParameterIndex = 100000;

HRESULT GPMessages::GetCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    std::lock_guard guard(lock_);
    *count = static_cast<LONG>(messages_.size());
    return S_OK;
}

// An index outside the list is an error here, while GetParameterMessage treats one past the end as
// a parameter without a message.
HRESULT GPMessages::GetMessage(LONG index, IGPMessage** message) {
    if (message == nullptr) return E_POINTER;
    *message = nullptr;
    std::lock_guard guard(lock_);
    if (index < 0 || index >= static_cast<LONG>(messages_.size())) return E_INVALIDARG;
    return messages_[index].CopyTo(message);
}

HRESULT GPMessages::Add(IGPMessage* message) {
    if (message == nullptr) return E_POINTER;
    try {
        std::lock_guard guard(lock_);
        messages_.emplace_back(message);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT GPMessages::AddMessage(LONG level, LONG number, const OLECHAR* text) {
    try {
        // Built before Add takes the lock, so encoding a long text does not hold up other callers.
        auto message = GPMessage::Make(level, number, GPText::View(text));
        return Add(message.Get());
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// A copy of a message, so that the two lists do not share it.
static ComPtr<IGPMessage> CopyOf(IGPMessage* message) {
    auto clone = ComPtr<IClone>::QueryFrom(message);
    ComPtr<IClone> copy;
    if (clone && SUCCEEDED(clone->Clone(copy.Put()))) {
        auto result = ComPtr<IGPMessage>::QueryFrom(copy);
        if (result) return result;
    }
    // A message that cannot be cloned is shared after all rather than lost.
    return ComPtr<IGPMessage>(message);
}

// A parameter's "all is well" message: level 0, number 0, no text.
static bool IsPlaceholder(IGPMessage* message) {
    LONG level = 0, number = 0;
    BString text;
    message->GetType(&level);
    message->GetErrorCode(&number);
    message->GetDescription(&text);
    return level == 0 && number == 0 && text.IsEmpty();
}

// Appends copies of the other list's messages. A failure part way leaves those already added in
// place.
HRESULT GPMessages::AddMessages(IGPMessages* other) {
    if (other == nullptr) return E_POINTER;
    // Refuses to append a list to itself.
    if (other == this) return E_INVALIDARG;
    LONG count = 0;
    HRESULT hr = other->GetCount(&count);
    if (FAILED(hr)) return hr;
    // This list's lock is taken per message inside Add, not across the calls into the other list,
    // so messages from other threads may land in between.
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IGPMessage> message;
        hr = other->GetMessage(i, message.Put());
        if (FAILED(hr)) return hr;
        // Slots that only pad a parameter list carry no news and are left out of the log.
        if (message && !IsPlaceholder(message.Get())) hr = Add(CopyOf(message.Get()).Get());
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT GPMessages::GetParameterMessage(LONG index, IGPMessage** message) {
    if (message == nullptr) return E_POINTER;
    *message = nullptr;
    if (index < 0) return E_INVALIDARG;
    std::lock_guard guard(lock_);
    // S_FALSE with a null message means that nothing was set for this parameter.
    if (index >= static_cast<LONG>(messages_.size())) return S_FALSE;
    return messages_[index].CopyTo(message);
}

// Pads the list up to index with empty messages before replacing: index 3 on a list of one entry
// adds slots 1 to 3, then overwrites slot 3.
HRESULT GPMessages::ReplaceParameterMessage(LONG index, IGPMessage* message) {
    if (message == nullptr) return E_POINTER;
    if (index < 0 || index > kMaxParameterIndex) return E_INVALIDARG;
    try {
        std::lock_guard guard(lock_);
        while (static_cast<LONG>(messages_.size()) <= index) messages_.push_back(GPMessage::Make(0, 0, u""));
        messages_[index] = ComPtr<IGPMessage>(message);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// Starts from 0, so an empty list or one of placeholders reports 0. A message whose level cannot
// be read is passed over.
HRESULT GPMessages::GetMaxSeverity(LONG* level) {
    if (level == nullptr) return E_POINTER;
    std::lock_guard guard(lock_);
    LONG highest = 0;
    for (const auto& message : messages_) {
        LONG l = 0;
        if (SUCCEEDED(message->GetType(&l)) && l > highest) highest = l;
    }
    *level = highest;
    return S_OK;
}

HRESULT GPMessages::Clear() {
    std::lock_guard guard(lock_);
    messages_.clear();
    return S_OK;
}

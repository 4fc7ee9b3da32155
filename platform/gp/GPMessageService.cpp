/*
 * Builds messages from catalogue numbers and puts them into a message list, either at its end or
 * in the slot of a parameter. The interface methods for adding forward to two static functions,
 * Add and AddToParameter, which C++ callers use directly. Both create the message through
 * MakeFilled and return whatever the list answers. FormatMessage and GetMessageText only return
 * text and touch no list.
 */
#include "platform/gp/GPMessageService.h"

#include "platform/gp/GPMessage.h"
#include "platform/gp/GPMessageCatalogue.h"
#include "platform/gp/GPText.h"
#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_GPMessageService, &CreateHostObject<GPMessageService>);

namespace {
// The message of that number with its insertions filled. A text that is its insertion alone is taken from the
// caller's text as it is, with no filled copy in between: a table message can hold megabytes.
ComPtr<IGPMessage> MakeFilled(LONG level, LONG number, const OLECHAR* text1, const OLECHAR* text2) {
    // Null for an unknown number; the message is then made with the fallback text that Format
    // composes.
    const char16_t* pattern = GPMessageCatalogue::Find(number);
    // Skips text2, just as Fill would for a pattern with a single insertion.
    if (pattern != nullptr && std::u16string_view(pattern) == u"%s")
        return GPMessage::Make(level, number, GPText::View(text1));
    return GPMessage::Make(level, number,
                           GPMessageCatalogue::Format(number, GPText::View(text1), GPText::View(text2)));
}
}  // namespace

// Appends a message. The list is checked before the message is built, so a null list costs no
// formatting.
HRESULT GPMessageService::Add(LONG level, LONG number, const OLECHAR* text1, const OLECHAR* text2,
                              IGPMessages* messages) {
    if (messages == nullptr) return E_POINTER;
    try {
        // The temporary gives up its reference at the end of this statement, so the list has to
        // hold one of its own.
        return messages->Add(MakeFilled(level, number, text1, text2).Get());
    } catch (...) {
        // Creating or filling the message can throw when memory runs out, and an exception must
        // not leave a COM method.
        return E_OUTOFMEMORY;
    }
}

// Replaces the message at index instead of appending, so a second message for the same parameter
// displaces the first, whatever their levels.
HRESULT GPMessageService::AddToParameter(LONG level, LONG number, const OLECHAR* text1, const OLECHAR* text2,
                                         LONG index, IGPMessages* messages) {
    if (messages == nullptr) return E_POINTER;
    try {
        return messages->ReplaceParameterMessage(index, MakeFilled(level, number, text1, text2).Get());
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// Returns the text with its insertions filled, for callers that want no message object.
HRESULT GPMessageService::FormatMessage(LONG number, const OLECHAR* text1, const OLECHAR* text2, BSTR* text) {
    if (text == nullptr) return E_POINTER;
    try {
        return GPText::CopyOut(GPMessageCatalogue::Format(number, GPText::View(text1), GPText::View(text2)),
                               text);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT GPMessageService::AddMessage(LONG level, LONG number, IGPMessages* messages) {
    return Add(level, number, nullptr, nullptr, messages);
}

HRESULT GPMessageService::AddMessageWithTexts(LONG level, LONG number, const OLECHAR* text1,
                                              const OLECHAR* text2, IGPMessages* messages) {
    return Add(level, number, text1, text2, messages);
}

HRESULT GPMessageService::AddParameterMessage(LONG level, LONG number, const OLECHAR* text, LONG index,
                                              IGPMessages* messages) {
    return AddToParameter(level, number, text, nullptr, index, messages);
}

HRESULT GPMessageService::AddParameterMessageWithTexts(LONG level, LONG number, const OLECHAR* text1,
                                                       const OLECHAR* text2, LONG index,
                                                       IGPMessages* messages) {
    return AddToParameter(level, number, text1, text2, index, messages);
}

// Returns the pattern unfilled, its "%s" and "%%" still in place, unlike FormatMessage.
HRESULT GPMessageService::GetMessageText(LONG number, BSTR* text) {
    if (text == nullptr) return E_POINTER;
    const char16_t* pattern = GPMessageCatalogue::Find(number);
    // An unknown number gives the fallback, such as "Message 5.", rather than an error.
    if (pattern == nullptr) return GPText::CopyOut(GPMessageCatalogue::Format(number, u"", u""), text);
    return GPText::CopyOut(pattern, text);
}

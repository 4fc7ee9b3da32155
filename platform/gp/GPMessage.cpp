/*
 * Implements a single message object that keeps its text encoded by GPMessageText and decodes it
 * when a caller asks for the description. Reading, cloning and comparing all start from the same
 * three fields, which have no lock of their own.
 */
#include "platform/gp/GPMessage.h"

#include "platform/gp/GPMessageText.h"
#include "platform/gp/GPText.h"
#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_GPMessage, &CreateHostObject<GPMessage>);

GPMessage::GPMessage(LONG level, LONG number, std::u16string_view text)
    : level_(level), number_(number), text_(GPMessageText::Encode(text)) {}

// Attach takes over the reference the new object starts with. Running out of memory throws here,
// so callers that return an HRESULT must catch it.
ComPtr<IGPMessage> GPMessage::Make(LONG level, LONG number, std::u16string_view text) {
    return ComPtr<IGPMessage>::Attach(new GPMessage(level, number, text));
}

HRESULT GPMessage::GetType(LONG* level) {
    if (level == nullptr) return E_POINTER;
    *level = level_;
    return S_OK;
}

HRESULT GPMessage::PutType(LONG level) {
    level_ = level;
    return S_OK;
}

HRESULT GPMessage::GetDescription(BSTR* text) {
    return GPMessageText::CopyOut(text_, text);
}

HRESULT GPMessage::PutDescription(const OLECHAR* text) {
    try {
        // The new text is encoded before it is assigned, so the old one survives when memory runs
        // out.
        text_ = GPMessageText::Encode(GPText::View(text));
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT GPMessage::GetErrorCode(LONG* number) {
    if (number == nullptr) return E_POINTER;
    *number = number_;
    return S_OK;
}

HRESULT GPMessage::PutErrorCode(LONG number) {
    number_ = number;
    return S_OK;
}

HRESULT GPMessage::Clone(IClone** copy) {
    if (copy == nullptr) return E_POINTER;
    try {
        // The text is copied before the object is created: this copy can throw, and nothing after
        // the new can, so a failure leaks no half-built message.
        std::string text = text_;
        auto* message = new GPMessage();
        message->level_ = level_;
        message->number_ = number_;
        message->text_ = std::move(text);
        *copy = message;
        return S_OK;
    } catch (...) {
        *copy = nullptr;
        return E_OUTOFMEMORY;
    }
}

HRESULT GPMessage::IsEqual(IClone* other, VARIANT_BOOL* equal) {
    if (equal == nullptr) return E_POINTER;
    *equal = VARIANT_FALSE;
    // Reads the other message through its interface, so it need not be a GPMessage. An object that
    // is no message is simply unequal, not an error.
    auto message = ComPtr<IGPMessage>::QueryFrom(other);
    if (!message) return S_OK;
    LONG level = 0, number = 0;
    BString text;
    message->GetType(&level);
    message->GetErrorCode(&number);
    message->GetDescription(&text);
    if (level == level_ && number == number_ && GPMessageText::Equal(text_, text.View()))
        *equal = VARIANT_TRUE;
    return S_OK;
}

/*
 * Hands out the stored outcome of a tool run and changes nothing after construction.
 */
#include "platform/gp/GPToolResult.h"

HRESULT GPToolResult::GetReturnCode(HRESULT* code) {
    if (code == nullptr) return E_POINTER;
    *code = code_;
    return S_OK;
}

HRESULT GPToolResult::GetOutputCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(outputs_.size());
    return S_OK;
}

HRESULT GPToolResult::GetOutput(LONG index, IGPValue** value) {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    // With three outputs the valid indexes are 0 to 2; the output pointer is already null when a
    // bad index is refused.
    if (index < 0 || index >= static_cast<LONG>(outputs_.size())) return E_INVALIDARG;
    return outputs_[index].CopyTo(value);
}

HRESULT GPToolResult::GetMessages(IGPMessages** messages) {
    return messages_.CopyTo(messages);
}

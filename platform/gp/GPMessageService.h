/*
 * Declares a service without fields: the result of a call depends only on its arguments, the
 * catalogue and the list passed in, so one instance can serve many lists.
 */
#pragma once
// Adds catalogue messages to message lists.

#include "platform/com/ComObject.h"
#include "platform/gp/IGPMessages.h"

class GPMessageService final : public ComObject<GPMessageService, IGPMessageService> {
  public:
    // Fills the insertions, where GetMessageText returns the raw pattern.
    HRESULT FormatMessage(LONG number, const OLECHAR* text1, const OLECHAR* text2, BSTR* text) override;
    HRESULT AddMessage(LONG level, LONG number, IGPMessages* messages) override;
    HRESULT AddMessageWithTexts(LONG level, LONG number, const OLECHAR* text1, const OLECHAR* text2,
                                IGPMessages* messages) override;
    // The index selects the parameter's slot in the list, counted from zero; the message there is
    // replaced.
    HRESULT AddParameterMessage(LONG level, LONG number, const OLECHAR* text, LONG index,
                                IGPMessages* messages) override;
    HRESULT AddParameterMessageWithTexts(LONG level, LONG number, const OLECHAR* text1, const OLECHAR* text2,
                                         LONG index, IGPMessages* messages) override;
    HRESULT GetMessageText(LONG number, BSTR* text) override;

    // The same operations for C++ callers of the framework.
    static HRESULT Add(LONG level, LONG number, const OLECHAR* text1, const OLECHAR* text2,
                       IGPMessages* messages);
    // Static like Add, so no service object has to be created first.
    static HRESULT AddToParameter(LONG level, LONG number, const OLECHAR* text1, const OLECHAR* text2,
                                  LONG index, IGPMessages* messages);
};

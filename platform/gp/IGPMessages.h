#pragma once
// Messages: one message (level, number, text), the message list (execution messages in order; a validation's
// list holds message i for parameter i), and the message service that fills lists from the catalogue of host
// message texts.

#include "platform/com/IUnknown.h"
#include "platform/gp/GpIds.h"

enum GPMessageLevel : LONG { GPMessageInformative = 0, GPMessageWarning = 50, GPMessageError = 100 };

struct IGPMessage : IUnknown {
    static constexpr const IID& iid = IID_IGPMessage;
    virtual HRESULT GetType(LONG* level) = 0;
    virtual HRESULT PutType(LONG level) = 0;
    virtual HRESULT GetDescription(BSTR* text) = 0;
    virtual HRESULT PutDescription(const OLECHAR* text) = 0;
    virtual HRESULT GetErrorCode(LONG* number) = 0;
    virtual HRESULT PutErrorCode(LONG number) = 0;

  protected:
    ~IGPMessage() = default;
};

struct IGPMessages : IUnknown {
    static constexpr const IID& iid = IID_IGPMessages;
    virtual HRESULT GetCount(LONG* count) = 0;
    virtual HRESULT GetMessage(LONG index, IGPMessage** message) = 0;
    virtual HRESULT Add(IGPMessage* message) = 0;
    // Appends a new message of that level, number and text.
    virtual HRESULT AddMessage(LONG level, LONG number, const OLECHAR* text) = 0;
    // Appends a copy of every message of other that says something: the empty messages a validation keeps for
    // parameters found fine carry nothing into an execution's list.
    virtual HRESULT AddMessages(IGPMessages* other) = 0;
    // The message of parameter index (the message at that position); S_FALSE and a null message when the list
    // is shorter.
    virtual HRESULT GetParameterMessage(LONG index, IGPMessage** message) = 0;
    // Puts message in place of the message of parameter index, growing the list with empty messages as
    // needed.
    virtual HRESULT ReplaceParameterMessage(LONG index, IGPMessage* message) = 0;
    // The highest level in the list (0 for an empty list).
    virtual HRESULT GetMaxSeverity(LONG* level) = 0;
    virtual HRESULT Clear() = 0;

  protected:
    ~IGPMessages() = default;
};

struct IGPMessageService : IUnknown {
    static constexpr const IID& iid = IID_IGPMessageService;
    // The catalogue text of a host message number with its %s insertions filled in order (missing texts
    // become empty); a number outside the catalogue gives a text that names the number.
    virtual HRESULT FormatMessage(LONG number, const OLECHAR* text1, const OLECHAR* text2, BSTR* text) = 0;
    virtual HRESULT AddMessage(LONG level, LONG number, IGPMessages* messages) = 0;
    virtual HRESULT AddMessageWithTexts(LONG level, LONG number, const OLECHAR* text1, const OLECHAR* text2,
                                        IGPMessages* messages) = 0;
    // Puts the message on parameter index (IGPMessages::ReplaceParameterMessage).
    virtual HRESULT AddParameterMessage(LONG level, LONG number, const OLECHAR* text, LONG index,
                                        IGPMessages* messages) = 0;
    virtual HRESULT AddParameterMessageWithTexts(LONG level, LONG number, const OLECHAR* text1,
                                                 const OLECHAR* text2, LONG index, IGPMessages* messages) = 0;
    // The catalogue text of a number as it stands, with its %s insertions unfilled.
    virtual HRESULT GetMessageText(LONG number, BSTR* text) = 0;

  protected:
    ~IGPMessageService() = default;
};

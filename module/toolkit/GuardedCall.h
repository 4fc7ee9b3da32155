#pragma once
// The one place where a tool turns an exception into a result code, so that none leaves an interface
// operation.

#include <new>

#include "platform/com/Types.h"

template <class Body>
HRESULT GuardedCall(Body&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

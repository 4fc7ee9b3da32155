#pragma once
// The reason of a failure of a map layer object, set as the calling thread's error information (where the
// layer tools look for it), and the result to return with it.

#include "platform/com/Types.h"

HRESULT FailWithText(HRESULT result, const char16_t* text);

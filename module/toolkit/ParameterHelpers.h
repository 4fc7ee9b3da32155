#pragma once
// Free functions the tools call while they build, validate and execute their parameters. They keep no state
// and release every object they obtain. A null out pointer gives E_POINTER.

#include <string>
#include <vector>

#include "platform/gp/IArray.h"
#include "platform/gp/IGPDomain.h"
#include "platform/gp/IGPEnvironment.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/IGPValue.h"
#include "platform/runtime/BString.h"

// The domain of parameter index (null, and S_OK, when it has none).
HRESULT GetParameterDomain(IArray* values, LONG index, IGPDomain** domain);

// When parameter index names an existing file that cannot be opened for writing, puts error
// kMsgOutputNotWritable with the path on that parameter. Inline variables in the path are expanded first. The
// file is never created or truncated. Returns the unpacking failure, else S_OK; a null or empty value is no
// problem.
HRESULT CheckOutputFileWritable(IArray* values, LONG index, IGPEnvironmentManager* environment,
                                IGPMessages* messages);

// keepUserValue non-zero and a value the user has altered: text := the parameter's text. Otherwise the
// parameter gets text as a new string value.
void SyncStringParameter(IArray* values, LONG index, BString& text, BOOL keepUserValue);

// True when the parameter's value is empty, or has not been altered by the user; false when it cannot be
// read.
BOOL ParameterNeedsDefault(IArray* values, LONG index);

// Puts an empty message (level 0, no text, number 0) on parameter index.
void ClearParameterMessage(IArray* values, LONG index, IGPMessages* messages);

// The parameter's multivalue or value table with repeated entries removed in place (entry texts compared
// without regard to case; of equal entries the last one stays). With a coded-value domain that holds no
// codes: a cleared copy of the value. S_FALSE when the parameter has no value, E_FAIL for a value of another
// kind.
HRESULT UnpackGPValueUnique(IArray* values, LONG index, IGPValue** value, ICodedValueDomain* domain);

// True when value's text is not empty and equals, without regard to case, an entry of the list.
BOOL GPValueListContains(IGPValue* value, IGPValue* list);

// S_OK when the list values of parameters A and B share no entry; E_FAIL when they do, or when either is not
// a list value.
HRESULT CheckParametersDisjoint(IArray* values, LONG indexA, LONG indexB);

// The pieces of text between the delimiters, blanks around each removed, empty pieces left out, as UTF-8.
void SplitDelimitedList(const OLECHAR* text, const OLECHAR* delimiters, std::vector<std::string>& pieces);

// True when the text holds a non-zero, even number of "%".
bool ContainsInlineVariables(const OLECHAR* text);

/*
 * Reads, checks and rewrites tool parameters held in an array of values. A parameter's value is
 * reached through Unpack, its domain and altered flag through ParameterState, and both turn
 * failure into null. Multivalues and value tables are read through ListEntries, so the repeat,
 * membership and overlap checks share one view of a list and one comparison that ignores case.
 * Findings leave either as return values or as messages attached to a parameter index. Nothing is
 * kept here between calls.
 */
#include "module/toolkit/ParameterHelpers.h"

#include <fcntl.h>
#include <unistd.h>

#include "module/toolkit/MessageNumbers.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/GPFunctionBase.h"
#include "platform/gp/GpIds.h"
#include "platform/gp/IClone.h"
#include "platform/gp/IGPListValue.h"
#include "platform/gp/IGPParameter.h"
#include "platform/gp/IPathUtility.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/DelimitedList.h"
#include "platform/runtime/File.h"
#include "platform/runtime/String.h"
#include "platform/runtime/String816.h"

namespace {

// Null covers three cases: no array, an element that cannot be fetched, and an element without the
// state interface.
ComPtr<IGPParameterState> ParameterState(IArray* values, LONG index) {
    ComPtr<IUnknown> element;
    if (values == nullptr || FAILED(values->GetElement(index, element.Put()))) return {};
    return ComPtr<IGPParameterState>::QueryFrom(element);
}

// The parameter's value; null when it cannot be unpacked or there is none.
ComPtr<IGPValue> Unpack(IArray* values, LONG index, HRESULT* result = nullptr) {
    ComPtr<IGPValue> value;
    const HRESULT hr = GPFunctionBase::UnpackGPValue(values, index, value.Put());
    if (result != nullptr) *result = hr;
    if (FAILED(hr)) value = nullptr;
    return value;
}

BString TextOf(IGPValue* value) {
    BString text;
    if (value != nullptr && FAILED(value->GetAsText(&text))) text.Reset();
    return text;
}

// A missing value counts as empty, but a value whose IsEmpty call fails counts as filled, so
// callers go on to read its text.
bool IsEmptyValue(IGPValue* value) {
    VARIANT_BOOL empty = VARIANT_FALSE;
    return value == nullptr || (SUCCEEDED(value->IsEmpty(&empty)) && empty == VARIANT_TRUE);
}

// Case is ignored, so "Time" and "TIME" are the same entry in every list check below.
bool EqualTexts(const BString& a, const BString& b) {
    return String(a.View()).CompareNoCase(b.View()) == 0;
}

// The entries of a multivalue or of column 0 of a value table, seen as one list of texts.
class ListEntries {
  public:
    // At most one of the two pointers is set. The value is asked for a table only when it is not a
    // multivalue, and with neither interface IsList is false and Count is 0.
    explicit ListEntries(IGPValue* value)
        : multi_(ComPtr<IMultiValue>::QueryFrom(value)),
          table_(multi_ ? ComPtr<IValueTable>() : ComPtr<IValueTable>::QueryFrom(value)) {}

    bool IsList() const { return multi_ || table_; }

    LONG Count() const {
        LONG n = 0;
        if (multi_) {
            if (FAILED(multi_->GetCount(&n))) n = 0;
        } else if (table_) {
            if (FAILED(table_->GetRowCount(&n))) n = 0;
        }
        return n;
    }

    // An entry without a value reads as the empty text.
    BString Text(LONG position) const {
        ComPtr<IGPValue> entry;
        if (multi_) {
            multi_->GetValue(position, entry.Put());
        } else if (table_) {
            table_->GetValue(position, 0, entry.Put());
        }
        return TextOf(entry.Get());
    }

    // Call this only when IsList is true; otherwise table_ is null here. Later entries move down
    // one position after a removal.
    HRESULT Remove(LONG position) { return multi_ ? multi_->Remove(position) : table_->RemoveRow(position); }

  private:
    // Keep multi_ declared before table_: members are initialised in declaration order, and the
    // constructor reads multi_ to decide how to set table_.
    ComPtr<IMultiValue> multi_;
    ComPtr<IValueTable> table_;
};

// A null result means that no expansion was made, and the caller then keeps the text it already
// had.
ComPtr<IGPValue> ExpandedValue(IGPValue* value, IGPEnvironmentManager* environment) {
    ComPtr<IGPEnvironmentPaths> paths = ComPtr<IGPEnvironmentPaths>::QueryFrom(environment);
    ComPtr<IPathUtility> utility;
    if (FAILED(AfCreateInstance(CLSID_PathUtility, utility.Put()))) return {};
    ComPtr<IGPValue> expanded;
    if (FAILED(utility->ExpandInlineVariables(value, paths.Get(), expanded.Put()))) return {};
    return expanded;
}

// Opens an existing file for writing without creating or truncating it.
bool CanOpenForWriting(const BString& path) {
    // O_NONBLOCK keeps the open from waiting when the path names a pipe without a reader, and
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(path.Utf8().c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

void AddParameterError(LONG number, const BString& text, LONG index, IGPMessages* messages) {
    ComPtr<IGPMessageService> service;
    if (SUCCEEDED(AfCreateInstance(CLSID_GPMessageService, service.Put()))) {
        service->AddParameterMessage(GPMessageError, number, text.Get(), index, messages);
    }
}

// Removes every entry that a later entry repeats, so that the last occurrence of each text stays.
void RemoveRepeats(ListEntries& list) {
    LONG i = 0;
    while (i < list.Count()) {
        const BString text = list.Text(i);
        bool repeated = false;
        for (LONG j = i + 1, n = list.Count(); j < n && !repeated; ++j)
            repeated = EqualTexts(text, list.Text(j));
        // After a removal the next entry sits at position i, so i must not advance. With "a", "b",
        // "A" the first entry goes and "b" is examined next at position 0. When a removal fails, i
        // does advance, so the loop still ends.
        if (repeated && SUCCEEDED(list.Remove(i))) continue;
        ++i;
    }
}

// Emptying a clone gives a blank value of the same kind and leaves the original filled. On S_FALSE
// the out pointer is not written.
HRESULT EmptyCopy(IGPValue* value, IGPValue** out) {
    ComPtr<IClone> source = ComPtr<IClone>::QueryFrom(value);
    ComPtr<IClone> copy;
    if (!source || FAILED(source->Clone(copy.Put()))) return S_FALSE;
    ComPtr<IGPValue> copyValue = ComPtr<IGPValue>::QueryFrom(copy);
    if (!copyValue) return S_FALSE;
    copyValue->Empty();
    *out = copyValue.Detach();
    return S_OK;
}

}  // namespace

// S_OK with a null domain means that the parameter was found but yielded no domain. E_FAIL means
// that its state could not be reached.
HRESULT GetParameterDomain(IArray* values, LONG index, IGPDomain** domain) {
    if (domain == nullptr) return E_POINTER;
    *domain = nullptr;
    if (values == nullptr) return E_FAIL;
    ComPtr<IGPParameterState> state = ParameterState(values, index);
    if (!state) return E_FAIL;
    ComPtr<IGPDomain> found;
    if (SUCCEEDED(state->GetDomain(found.Put())) && found) {
        ComPtr<IGPDomain> asDomain = ComPtr<IGPDomain>::QueryFrom(found);
        *domain = asDomain.Detach();
    }
    return S_OK;
}

// An unwritable file is reported only as a message on the parameter, and the result is still S_OK.
// A failure code means that the value could not be unpacked.
HRESULT CheckOutputFileWritable(IArray* values, LONG index, IGPEnvironmentManager* environment,
                                IGPMessages* messages) {
    HRESULT hr = S_OK;
    ComPtr<IGPValue> value = Unpack(values, index, &hr);
    if (FAILED(hr)) return hr;
    if (IsEmptyValue(value.Get())) return S_OK;
    BString path = TextOf(value.Get());
    if (ContainsInlineVariables(path.Get())) {
        if (ComPtr<IGPValue> expanded = ExpandedValue(value.Get(), environment))
            path = TextOf(expanded.Get());
    }
    // A file that does not exist yet passes, because the write test opens without creating and
    // would wrongly refuse every new output.
    if (path.IsEmpty() || !File(path.View()).Exists()) return S_OK;
    if (!CanOpenForWriting(path)) AddParameterError(vorn::kMsgOutputNotWritable, path, index, messages);
    return S_OK;
}

// True for an empty value and also for a filled one that is not marked as altered, so earlier
// defaults can be replaced. If the flag cannot be read, it counts as not altered. A value that
// cannot be unpacked gives FALSE.
BOOL ParameterNeedsDefault(IArray* values, LONG index) {
    if (values == nullptr) return FALSE;
    ComPtr<IGPValue> value = Unpack(values, index);
    if (!value) return FALSE;
    VARIANT_BOOL empty = VARIANT_FALSE;
    if (SUCCEEDED(value->IsEmpty(&empty)) && empty == VARIANT_TRUE) return TRUE;
    ComPtr<IGPParameterState> state = ParameterState(values, index);
    VARIANT_BOOL altered = VARIANT_FALSE;
    if (state) state->GetAltered(&altered);
    return altered != VARIANT_TRUE ? TRUE : FALSE;
}

// Data flows in one of two directions. With keepUserValue set and a value that needs no default,
// the parameter's text is copied into text; otherwise text is written to the parameter as a new
// string value.
void SyncStringParameter(IArray* values, LONG index, BString& text, BOOL keepUserValue) {
    if (values == nullptr) return;
    if (keepUserValue != 0 && !ParameterNeedsDefault(values, index)) {
        // The user's value stays; when it cannot be read, the text stays as it was.
        if (ComPtr<IGPValue> current = Unpack(values, index)) {
            // Reading into a separate string keeps a failed call from disturbing the caller's
            // text.
            BString userText;
            if (SUCCEEDED(current->GetAsText(&userText))) text = userText;
        }
        return;
    }
    ComPtr<IGPString> string;
    if (FAILED(AfCreateInstance(CLSID_StringValue, string.Put()))) return;
    string->SetValue(text.Get() != nullptr ? text.Get() : u"");
    ComPtr<IGPValue> asValue = ComPtr<IGPValue>::QueryFrom(string);
    if (asValue) GPFunctionBase::PackGPValue(asValue.Get(), values, index);
}

// The message is overwritten with a blank one of type 0 and code 0 instead of being removed, so
// the index still has an entry afterwards.
void ClearParameterMessage(IArray* values, LONG index, IGPMessages* messages) {
    if (values == nullptr || messages == nullptr) return;
    ComPtr<IGPMessage> message;
    if (FAILED(AfCreateInstance(CLSID_GPMessage, message.Put()))) return;
    message->PutType(0);
    message->PutDescription(u"");
    message->PutErrorCode(0);
    messages->ReplaceParameterMessage(index, message.Get());
}

// Has three outcomes besides a null out pointer: S_FALSE when there is no value or no copy can be
// made, E_FAIL when the value is not a list, and S_OK with a value the caller must release.
// Repeats are removed from the unpacked object itself, not from a clone.
HRESULT UnpackGPValueUnique(IArray* values, LONG index, IGPValue** value, ICodedValueDomain* domain) {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    ComPtr<IGPValue> current = Unpack(values, index);
    if (!current) return S_FALSE;
    LONG codes = 0;
    // A domain without codes offers no choices, so no entry can be kept. A null domain or a failed
    // count skips this and keeps the entries.
    if (domain != nullptr && SUCCEEDED(domain->GetCodeCount(&codes)) && codes == 0) {
        return EmptyCopy(current.Get(), value);
    }
    ListEntries list(current.Get());
    if (!list.IsList()) return E_FAIL;
    RemoveRepeats(list);
    *value = current.Detach();
    return S_OK;
}

BOOL GPValueListContains(IGPValue* value, IGPValue* list) {
    const BString text = TextOf(value);
    // An empty text is never contained, even if the list has blank entries, which also read as
    // empty texts.
    if (text.IsEmpty()) return FALSE;
    ListEntries entries(list);
    if (!entries.IsList()) return FALSE;
    for (LONG i = 0, n = entries.Count(); i < n; ++i) {
        if (EqualTexts(entries.Text(i), text)) return TRUE;
    }
    return FALSE;
}

// E_FAIL stands for a shared entry as well as for a parameter that cannot be read or is not a
// list, so callers cannot tell these apart. For example, "lat", "time" against "TIME" fails.
HRESULT CheckParametersDisjoint(IArray* values, LONG indexA, LONG indexB) {
    HRESULT hrA = S_OK;
    HRESULT hrB = S_OK;
    ComPtr<IGPValue> a = Unpack(values, indexA, &hrA);
    ComPtr<IGPValue> b = Unpack(values, indexB, &hrB);
    if (FAILED(hrA) || FAILED(hrB)) return E_FAIL;
    ListEntries listA(a.Get());
    ListEntries listB(b.Get());
    if (!listA.IsList() || !listB.IsList()) return E_FAIL;
    std::vector<BString> textsB;
    // The second list is read once up front, which avoids fetching each of its entries again for
    // every entry of the first.
    for (LONG j = 0, n = listB.Count(); j < n; ++j) textsB.push_back(listB.Text(j));
    for (LONG i = 0, n = listA.Count(); i < n; ++i) {
        const BString text = listA.Text(i);
        for (const BString& other : textsB) {
            if (EqualTexts(text, other)) return E_FAIL;
        }
    }
    return S_OK;
}

// Earlier contents of pieces are discarded, and each piece is converted from UTF-16 to a narrow
// string.
void SplitDelimitedList(const OLECHAR* text, const OLECHAR* delimiters, std::vector<std::string>& pieces) {
    pieces.clear();
    const DelimitedList list(text, delimiters, true, true);
    for (const String& piece : list)
        pieces.push_back(String816Helper::convert(std::u16string_view(piece.View())));
}

bool ContainsInlineVariables(const OLECHAR* text) {
    if (text == nullptr) return false;
    std::size_t percents = 0;
    for (const OLECHAR* c = text; *c != 0; ++c) {
        if (*c == u'%') ++percents;
    }
    // Percent signs must come in pairs: "%scratch%/a.nc" has two and counts as containing a
    // variable, while "50%.nc" has one and does not. Only the count is tested, not what stands
    // between the signs.
    return percents != 0 && percents % 2 == 0;
}

#include "module/layer_tools/DisplayConversions.h"

#include <cstdarg>

#include "platform/runtime/BString.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/VariantConversion.h"

namespace {

// Outside 0100-01-01 and 9999-12-31 a date has no four-digit year to show. Before 1899-12-30 an automation
// date counts whole days back and the time of day forward, so the times of 0100-01-01 lie between -657434 and
// -657435 (exclusive) and -657435 is 0099-12-31.
constexpr double kLastUnshownDate = -657435.0;
constexpr double kPastLastShownDate = 2958466.0;

HRESULT PutText(VARIANT* destination, std::u16string_view text) {
    BSTR copy = SysAllocString(text);
    if (copy == nullptr) return E_OUTOFMEMORY;
    VariantClear(destination);
    destination->vt = VT_BSTR;
    destination->bstrVal = copy;
    return S_OK;
}

}  // namespace

HRESULT ChangeVariantTypeForDisplay(VARIANT* destination, const VARIANT* source, std::uint16_t,
                                    VARTYPE type) {
    if (destination == nullptr || source == nullptr) return E_INVALIDARG;
    if (type != VT_BSTR || source->vt != VT_DATE)
        return VariantChangeTypeEx(destination, source, 0x400, 0, type);
    const DATE date = source->date;
    if (!(date > kLastUnshownDate && date < kPastLastShownDate)) return PutText(destination, u"<?>");
    DateTime time;
    if (!DateTime::FromAutomationDate(date, &time)) return E_FAIL;
    std::u16string text = time.ToText();
    if (text.empty()) return E_FAIL;
    if (time.Hour() == 0 && time.Minute() == 0 && time.Second() == 0) {
        const auto t = text.find(u'T');
        if (t != std::u16string::npos) text.resize(t);
    }
    return PutText(destination, text);
}

String FormatString(const OLECHAR* format, ...) {
    va_list args;
    va_start(args, format);
    String text;
    text.FormatV(format, args);
    va_end(args);
    return text;
}

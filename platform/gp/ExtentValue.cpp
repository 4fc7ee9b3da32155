/*
 * Keeps an extent as four numbers plus a flag that says whether they count. Text and Parse turn it
 * to and from text, and Parse passes its numbers to PutExtent, so typed extents and those set by
 * callers meet the same checks. Clearing drops only the flag; the old numbers stay in the box but
 * are no longer reported.
 */
#include "platform/gp/ExtentValue.h"

#include <cmath>

static HostClassRegistration registration(CLSID_ExtentValue, &CreateHostObject<ExtentValue>);

// An unset value gives four zeros with S_FALSE, which SUCCEEDED also accepts, so a caller must
// compare with S_OK to tell it from a real extent at the origin.
HRESULT ExtentValue::GetExtent(double* xmin, double* ymin, double* xmax, double* ymax) {
    if (!xmin || !ymin || !xmax || !ymax) return E_POINTER;
    *xmin = set_ ? box_[0] : 0;
    *ymin = set_ ? box_[1] : 0;
    *xmax = set_ ? box_[2] : 0;
    *ymax = set_ ? box_[3] : 0;
    return set_ ? S_OK : S_FALSE;
}

HRESULT ExtentValue::PutExtent(double xmin, double ymin, double xmax, double ymax) {
    for (double v : {xmin, ymin, xmax, ymax}) {
        if (!std::isfinite(v)) return E_INVALIDARG;
    }
    // Equal bounds pass, so a single point is a valid extent. The checks come before the first
    // write, so a refused call leaves the previous extent whole.
    if (xmin > xmax || ymin > ymax) return E_INVALIDARG;
    box_[0] = xmin;
    box_[1] = ymin;
    box_[2] = xmax;
    box_[3] = ymax;
    set_ = true;
    return S_OK;
}

std::u16string ExtentValue::Text() const {
    if (!set_) return u"";
    std::u16string text;
    for (int i = 0; i < 4; ++i) text += (i ? u" " : u"") + GPText::FormatDouble(box_[i]);
    return text;
}

bool ExtentValue::Parse(std::u16string_view text, std::u16string* error) {
    if (GPText::Trim(text).empty()) {
        set_ = false;
        return true;
    }
    std::vector<std::u16string> pieces;
    // Dropping empty pieces lets a comma followed by a blank count as one gap: "0, 0, 10, 5" still
    // gives four numbers.
    for (auto& piece : GPText::Split(text, u" ,\t")) {
        if (!piece.empty()) pieces.push_back(piece);
    }
    double v[4];
    bool numbers = pieces.size() == 4;
    for (size_t i = 0; numbers && i < 4; ++i) numbers = GPText::ParseDouble(pieces[i], &v[i]);
    if (!numbers) {
        *error = u"\"" + std::u16string(text) + u"\" is not an extent of four numbers: xmin ymin xmax ymax.";
        return false;
    }
    if (FAILED(PutExtent(v[0], v[1], v[2], v[3]))) {
        *error = u"The extent \"" + std::u16string(text) + u"\" has a minimum above its maximum.";
        return false;
    }
    return true;
}

HRESULT ExtentValue::MakeDataType(IGPDataType** type) const {
    return CreateDataType(CLSID_ExtentDataType, type);
}

ExtentValue* ExtentValue::Copy() const {
    auto* copy = new ExtentValue();
    copy->set_ = set_;
    for (int i = 0; i < 4; ++i) copy->box_[i] = box_[i];
    return copy;
}

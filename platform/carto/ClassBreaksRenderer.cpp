/*
 * Keeps the settings of a class-breaks renderer (field, classification type, minimum, label flag)
 * and an ordered list of classes, and prints them as text. The settings are independent and can be
 * put in any order. The classes arrive as one complete list through PutClasses, which checks them
 * before replacing the old list; GetClass and Describe then read from it. Nothing here computes
 * breaks: the classification type is only recorded and named.
 */
#include "platform/carto/ClassBreaksRenderer.h"

#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String.h"

static HostClassRegistration registration(CLSID_ClassBreaksRenderer, &CreateHostObject<ClassBreaksRenderer>);

namespace {

// The default branch stands for natural breaks, because PutClassificationType lets in no value
// outside IsType. A new type has to be added to both functions, or it is refused there or misnamed
// here.
const char16_t* TypeName(LONG type) {
    switch (type) {
        case ClassificationEqualInterval:
            return u"equal interval";
        case ClassificationDefinedInterval:
            return u"defined interval";
        case ClassificationQuantile:
            return u"quantile";
        case ClassificationStandardDeviation:
            return u"standard deviation";
        default:
            return u"natural breaks";
    }
}

bool IsType(LONG type) {
    return type == ClassificationEqualInterval || type == ClassificationDefinedInterval ||
           type == ClassificationQuantile || type == ClassificationNaturalBreaks ||
           type == ClassificationStandardDeviation;
}

}  // namespace

HRESULT ClassBreaksRenderer::GetField(BSTR* field) {
    return String(field_).CopyTo(field);
}

HRESULT ClassBreaksRenderer::PutField(const OLECHAR* field) {
    try {
        field_ = field ? field : u"";
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ClassBreaksRenderer::GetClassificationType(LONG* type) {
    if (type == nullptr) return E_POINTER;
    *type = type_;
    return S_OK;
}

HRESULT ClassBreaksRenderer::PutClassificationType(LONG type) {
    if (!IsType(type)) return E_INVALIDARG;
    type_ = type;
    return S_OK;
}

HRESULT ClassBreaksRenderer::GetMinimum(double* minimum) {
    if (minimum == nullptr) return E_POINTER;
    *minimum = minimum_;
    return S_OK;
}

HRESULT ClassBreaksRenderer::PutMinimum(double minimum) {
    minimum_ = minimum;
    return S_OK;
}

HRESULT ClassBreaksRenderer::GetLabelFlag(VARIANT_BOOL* bothBounds) {
    if (bothBounds == nullptr) return E_POINTER;
    *bothBounds = bothBounds_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT ClassBreaksRenderer::PutLabelFlag(VARIANT_BOOL bothBounds) {
    // Any nonzero value counts as true; GetLabelFlag then answers with VARIANT_TRUE, whatever
    // value was put.
    bothBounds_ = bothBounds != VARIANT_FALSE;
    return S_OK;
}

HRESULT ClassBreaksRenderer::GetClassCount(LONG* count) {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<LONG>(classes_.size());
    return S_OK;
}

HRESULT ClassBreaksRenderer::GetClass(LONG index, IClassBreak** item) {
    if (item == nullptr) return E_POINTER;
    *item = nullptr;
    // Indexes start at 0. The sign is tested first, since a negative index would turn into a huge
    // number in the unsigned comparison.
    if (index < 0 || static_cast<std::size_t>(index) >= classes_.size()) return E_INVALIDARG;
    return classes_[static_cast<std::size_t>(index)].CopyTo(item);
}

// Takes the whole list or nothing. Each element must offer IClassBreak, and the bounds must rise
// strictly from one class to the next. A count of 0 clears the list, and the array may then be
// null.
HRESULT ClassBreaksRenderer::PutClasses(IUnknown* const* classes, LONG count) {
    if (count < 0 || (count > 0 && classes == nullptr)) return E_INVALIDARG;
    try {
        std::vector<ComPtr<IClassBreak>> made;
        double previous = 0;
        for (LONG i = 0; i < count; ++i) {
            auto item = ComPtr<IClassBreak>::QueryFrom(classes[i]);
            double bound = 0;
            // The first bound has no predecessor to compare with. The negated comparison refuses
            // equal bounds and also NaN against a predecessor: 10, 20, 20 fails at the third
            // class.
            if (!item || FAILED(item->GetUpperBound(&bound)) || (i > 0 && !(previous < bound)))
                return E_INVALIDARG;
            for (const ComPtr<IClassBreak>& other : made)
                if (other.Get() == item.Get()) return E_INVALIDARG;
            previous = bound;
            made.push_back(std::move(item));
        }
        // Reached only when every element has passed, so a refused list leaves the previous
        // classes in place.
        classes_ = std::move(made);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ClassBreaksRenderer::Describe(BSTR* text) {
    // Tested before the try block because the handler writes through the pointer.
    if (text == nullptr) return E_POINTER;
    try {
        String out;
        // The temporary string with the minimum lives until the end of the whole statement, so its
        // characters stay valid during the outer Format.
        out.Format(u"class breaks renderer: %s of field \"%s\", %d classes from %s\n", TypeName(type_),
                   field_.c_str(), static_cast<int>(classes_.size()),
                   String().Format(u"%.6g", minimum_).c_str());
        for (const ComPtr<IClassBreak>& c : classes_) {
            double upper = 0;
            LONG rgb = 0;
            BString label;
            c->GetUpperBound(&upper);
            c->GetSymbol(&rgb);
            c->GetLabel(&label);
            // The colour is padded to six hexadecimal digits, so 255 prints as #0000FF.
            out += String()
                       .Format(u"class: up to %s, colour #%06X, label %s\n",
                               String().Format(u"%.6g", upper).c_str(), static_cast<unsigned>(rgb),
                               label.IsEmpty() ? u"" : label.Get())
                       .View();
        }
        return out.CopyTo(text);
    } catch (...) {
        *text = nullptr;
        return E_FAIL;
    }
}

/*
 * Computes a renderer's classes again from a table's field values and puts them into the same
 * renderer object. RefreshFeatureRenderer picks the path by the interface the renderer answers to.
 * For class breaks, the old bounds and symbols are read first, a classifier is fed a histogram of
 * the field, and the new classes go in last. For unique values, the distinct texts are read once
 * and serve each group that can be had. Both paths carry the old symbols over by position, so
 * these must be read before the classes are replaced.
 */
#include "module/layer_tools/FeatureRendererRefresh.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/carto/CartoErrorText.h"
#include "platform/carto/IClassifier.h"
#include "platform/carto/IHistogram.h"
#include "platform/com/ComPtr.h"
#include "platform/com/SafeArray.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "platform/runtime/String.h"

namespace {

// Stands in for an old symbol that cannot be read, and for the symbol of new classes when there
// were no old ones.
constexpr LONG kDefaultSymbol = 0x808080;

// Six significant digits: 20.0 reads "20" and 0.1234567 reads "0.123457". Only the label is
// rounded; the class keeps the full value as its upper bound.
String LabelValue(double value) {
    return String().Format(u"%.6g", value);
}

// The pointer is to a constant that the caller does not own. Null means a code without a
// classifier, which MakeClassifier reports before it creates anything.
const CLSID* ClassifierOf(LONG type) {
    switch (type) {
        case ClassificationEqualInterval:
            return &CLSID_EqualIntervalClassifier;
        case ClassificationDefinedInterval:
            return &CLSID_DefinedIntervalClassifier;
        case ClassificationQuantile:
            return &CLSID_QuantileClassifier;
        case ClassificationNaturalBreaks:
            return &CLSID_NaturalBreaksClassifier;
        case ClassificationStandardDeviation:
            return &CLSID_StandardDeviationClassifier;
        default:
            return nullptr;
    }
}

// uppers and symbols run in parallel, one entry per old class. With minimum 0 and uppers 10 and
// 20, the first class spans 0 to 10, so its width is 10.
struct OldClasses {
    double minimum = 0;
    std::vector<double> uppers;
    std::vector<LONG> symbols;
};

OldClasses ReadOldClasses(IClassBreaksRenderer* renderer) {
    OldClasses old;
    renderer->GetMinimum(&old.minimum);
    LONG count = 0;
    renderer->GetClassCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IClassBreak> item;
        double upper = 0;
        LONG rgb = kDefaultSymbol;
        // A class that cannot be read still adds an entry (bound 0, default symbol), so the
        // classes after it keep their positions and the class count stays the same.
        if (SUCCEEDED(renderer->GetClass(i, item.Put())) && item) {
            item->GetUpperBound(&upper);
            item->GetSymbol(&rgb);
        }
        old.uppers.push_back(upper);
        old.symbols.push_back(rgb);
    }
    return old;
}

// The classifier, given the histogram of the field and what the old classes say of the interval.
HRESULT MakeClassifier(IClassBreaksRenderer* renderer, IFieldValues* table, ITrackCancel* trackCancel,
                       const OldClasses& old, ComPtr<IClassifier>* classifier) {
    LONG type = 0;
    renderer->GetClassificationType(&type);
    const CLSID* clsid = ClassifierOf(type);
    if (clsid == nullptr) return FailWithText(E_FAIL, u"the renderer's classification is not known");
    HRESULT hr = AfCreateInstance(*clsid, classifier->Put());
    if (FAILED(hr)) return hr;
    // One histogram object is used through three interfaces: ReadNumbers fills it, then
    // IHistogramObject gives the values and counts and IHistogramStatistics the mean and
    // deviation. The filling therefore has to come first.
    ComPtr<IHistogramValues> histogram;
    hr = AfCreateInstance(CLSID_HistogramObject, histogram.Put());
    if (FAILED(hr)) return hr;
    BString field;
    renderer->GetField(&field);
    hr = table->ReadNumbers(field.IsEmpty() ? u"" : field.Get(), trackCancel, histogram.Get());
    if (FAILED(hr)) return hr;
    VARIANT values, counts, nulls;
    hr = ComPtr<IHistogramObject>::QueryFrom(histogram)->GetHistogram(&values, &counts, &nulls);
    if (FAILED(hr)) return hr;
    hr = (*classifier)->SetHistogram(values, counts);
    // Cleared before the result is tested, so that a failed SetHistogram does not leave the two
    // arrays allocated.
    VariantClear(&values);
    VariantClear(&counts);
    if (FAILED(hr)) return hr;
    // A defined interval keeps the width of the old first class.
    if (auto interval = ComPtr<IClassifierInterval>::QueryFrom(*classifier);
        interval && old.uppers.size() >= 2)
        interval->PutInterval(old.uppers[0] - old.minimum);
    // Only a classifier that answers to this interface is given the mean and deviation, and only
    // when both calls return exactly S_OK; a code such as S_FALSE leaves it without them.
    if (auto statistics = ComPtr<IClassifierStatistics>::QueryFrom(*classifier)) {
        auto of = ComPtr<IHistogramStatistics>::QueryFrom(histogram);
        double mean = 0, deviation = 0;
        if (of && of->GetFirstValue(&mean) == S_OK && of->GetSecondValue(&deviation) == S_OK) {
            statistics->PutFirstValue(mean);
            statistics->PutSecondValue(deviation);
        }
    }
    return S_OK;
}

HRESULT ReadBreaks(IClassifier* classifier, std::vector<double>* breaks) {
    VARIANT array;
    HRESULT hr = classifier->GetBreaks(&array);
    if (FAILED(hr)) return hr;
    breaks->clear();
    void* data = nullptr;
    // The data pointer holds only until the array is unaccessed, so the breaks are copied out in
    // between. An array of another element type leaves the list empty and ends in the same error
    // as an empty one.
    if (array.vt == (VT_ARRAY | VT_R8) && SUCCEEDED(SafeArrayAccessData(array.parray, &data))) {
        const double* first = static_cast<const double*>(data);
        breaks->assign(first, first + SafeArrayElementCount(array.parray));
        SafeArrayUnaccessData(array.parray);
    }
    VariantClear(&array);
    if (breaks->empty()) return FailWithText(E_FAIL, u"the classification gave no class breaks");
    return S_OK;
}

// n breaks bound n - 1 classes: breaks 0, 10, 20 give two classes with upper bounds 10 and 20, and
// the minimum 0. The list must not be empty, since breaks[0] is read at the end; ReadBreaks sees
// to that.
HRESULT PutNewClasses(IClassBreaksRenderer* renderer, const std::vector<double>& breaks,
                      const std::vector<LONG>& symbols) {
    VARIANT_BOOL bothBounds = VARIANT_FALSE;
    renderer->GetLabelFlag(&bothBounds);
    std::vector<ComPtr<IClassBreak>> made;
    for (std::size_t j = 1; j < breaks.size(); ++j) {
        ComPtr<IClassBreak> item;
        HRESULT hr = AfCreateInstance(CLSID_ClassBreak, item.Put());
        if (FAILED(hr)) return hr;
        const String low = LabelValue(breaks[j - 1]), high = LabelValue(breaks[j]);
        item->PutLabel(bothBounds == VARIANT_TRUE
                           ? String().Format(u"%s - %s", low.c_str(), high.c_str()).c_str()
                           : String().Format(u"\u2264%s", high.c_str()).c_str());
        // With 3 old symbols the fifth class (j = 5) takes min(4, 2) = 2, the last one. Without
        // old symbols the subtraction wraps to the largest size_t, but the index is then not used.
        const std::size_t old = std::min(j - 1, symbols.size() - 1);
        item->PutSymbol(symbols.empty() ? kDefaultSymbol : symbols[old]);
        item->PutUpperBound(breaks[j]);
        made.push_back(std::move(item));
    }
    // These pointers are borrowed: made holds the references and has to live until PutClasses
    // returns.
    std::vector<IUnknown*> items;
    for (const ComPtr<IClassBreak>& item : made) items.push_back(item.Get());
    HRESULT hr = renderer->PutClasses(items.data(), static_cast<LONG>(items.size()));
    // The minimum follows only once the classes are in. Nothing is written to the renderer before
    // PutClasses, so an earlier failure leaves it as it was.
    if (SUCCEEDED(hr)) renderer->PutMinimum(breaks[0]);
    return hr;
}

// The distinct texts sorted without regard to case, each case-folded text once, as first read.
HRESULT DistinctTexts(IFieldValues* table, const BString& field, ITrackCancel* trackCancel,
                      std::vector<String>* texts) {
    VARIANT read;
    HRESULT hr = table->ReadDistinctTexts(field, trackCancel, &read);
    if (FAILED(hr)) return hr;
    std::vector<String> all;
    // A result of another type counts as no texts, and the call still succeeds.
    if (read.vt == (VT_ARRAY | VT_BSTR)) {
        const ULONG count = SafeArrayElementCount(read.parray);
        for (LONG i = 0; i < static_cast<LONG>(count); ++i) {
            BSTR text = nullptr;
            // SafeArrayGetElement hands out a copy of the string that the caller must free; the
            // attached BString does so. An element that cannot be read is left out.
            if (SUCCEEDED(SafeArrayGetElement(read.parray, &i, &text)))
                all.emplace_back(BString::Attach(text).View());
        }
    }
    VariantClear(&read);
    // A stable sort keeps, among texts that differ only in case, the first read in front.
    std::stable_sort(all.begin(), all.end(),
                     [](const String& a, const String& b) { return a.CompareNoCase(b.View()) < 0; });
    // After the sort, equal texts are neighbours, so comparing with the last one kept is enough:
    // "b", "A", "a" sorts to "A", "a", "b" and leaves "A", "b".
    texts->clear();
    for (const String& text : all)
        if (texts->empty() || texts->back().CompareNoCase(text.View()) != 0) texts->push_back(text);
    return S_OK;
}

HRESULT RebuildGroup(IUniqueValueGroup* group, const std::vector<String>& texts) {
    std::vector<LONG> symbols;
    LONG count = 0;
    group->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IUniqueValueClass> item;
        LONG rgb = kDefaultSymbol;
        if (SUCCEEDED(group->GetItem(i, item.Put())) && item) item->GetSymbol(&rgb);
        symbols.push_back(rgb);
    }
    // All new classes are made before the group is cleared, so a failure to create one leaves the
    // group's old classes in place.
    std::vector<ComPtr<IUniqueValueClass>> made;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        ComPtr<IUniqueValueClass> item;
        HRESULT hr = AfCreateInstance(CLSID_UniqueValueClass, item.Put());
        if (FAILED(hr)) return hr;
        item->PutValue(texts[k].c_str());
        item->PutLabel(texts[k].c_str());
        // With 2 old symbols and 4 texts, the classes take symbols 0, 1, 1, 1.
        item->PutSymbol(symbols.empty() ? kDefaultSymbol : symbols[std::min(k, symbols.size() - 1)]);
        made.push_back(std::move(item));
    }
    group->Clear();
    for (std::size_t k = 0; k < made.size(); ++k) {
        HRESULT hr = group->InsertItem(static_cast<LONG>(k), made[k].Get());
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

}  // namespace

HRESULT RefreshClassBreaksRenderer(IFieldValues* table, IClassBreaksRenderer* renderer,
                                   ITrackCancel* trackCancel) {
    // Without a table or a renderer there is nothing to refresh, which counts as success.
    if (table == nullptr || renderer == nullptr) return S_OK;
    try {
        const OldClasses old = ReadOldClasses(renderer);
        ComPtr<IClassifier> classifier;
        HRESULT hr = MakeClassifier(renderer, table, trackCancel, old, &classifier);
        if (FAILED(hr)) return hr;
        // At least one class is asked for, even when the renderer had none. What Classify leaves
        // in the variable is not read: the number of new classes follows from the breaks.
        LONG classes = std::max<LONG>(1, static_cast<LONG>(old.uppers.size()));
        hr = classifier->Classify(&classes);
        if (FAILED(hr)) return hr;
        std::vector<double> breaks;
        hr = ReadBreaks(classifier.Get(), &breaks);
        if (FAILED(hr)) return hr;
        return PutNewClasses(renderer, breaks, old.symbols);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT RefreshUniqueValueRenderer(IFieldValues* table, IUniqueValueRenderer* renderer,
                                   ITrackCancel* trackCancel) {
    if (table == nullptr || renderer == nullptr) return S_OK;
    try {
        BString field;
        renderer->GetField(&field);
        // Returns before any group is touched.
        if (field.IsEmpty()) return S_OK;
        std::vector<String> texts;
        HRESULT hr = DistinctTexts(table, field, trackCancel, &texts);
        if (FAILED(hr)) return hr;
        LONG groups = 0;
        renderer->GetGroupCount(&groups);
        for (LONG g = 0; g < groups; ++g) {
            ComPtr<IUniqueValueGroup> group;
            // A group that cannot be had is passed over and the others are still rebuilt, whereas
            // a failed rebuild ends the loop with the groups before it already changed.
            if (FAILED(renderer->GetGroup(g, group.Put())) || !group) continue;
            hr = RebuildGroup(group.Get(), texts);
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT RefreshFeatureRenderer(IFieldValues* table, IUnknown* renderer, ITrackCancel* trackCancel) {
    // Class breaks are asked for first, so a renderer with both interfaces is refreshed as that
    // kind only.
    if (auto breaks = ComPtr<IClassBreaksRenderer>::QueryFrom(renderer))
        return RefreshClassBreaksRenderer(table, breaks.Get(), trackCancel);
    if (auto unique = ComPtr<IUniqueValueRenderer>::QueryFrom(renderer))
        return RefreshUniqueValueRenderer(table, unique.Get(), trackCancel);
    return S_OK;
}

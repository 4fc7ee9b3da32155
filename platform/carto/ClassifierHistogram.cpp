/*
 * Moves numbers between VARIANT arrays and vectors, and computes weighted statistics over pairs of
 * value and frequency. Read must succeed before the statistics mean anything; it checks the pairs
 * and stores them with their total, which Mean and StandardDeviation divide by.
 */
#include "platform/carto/ClassifierHistogram.h"

#include <cmath>

#include "platform/com/SafeArray.h"

bool VariantToDoubles(const VARIANT& in, std::vector<double>* numbers) {
    numbers->clear();
    // Accepts exactly a one-dimensional array of doubles; other number types are refused, not
    // converted. The output is already empty by then.
    if (in.vt != (VT_ARRAY | VT_R8) || in.parray == nullptr || SafeArrayGetDim(in.parray) != 1) return false;
    const ULONG count = SafeArrayElementCount(in.parray);
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(in.parray, &data))) return false;
    const double* first = static_cast<const double*>(data);
    numbers->assign(first, first + count);
    SafeArrayUnaccessData(in.parray);
    return true;
}

HRESULT DoublesToVariant(const std::vector<double>& numbers, VARIANT* out) {
    if (out == nullptr) return E_POINTER;
    // Overwrites the VARIANT without freeing its old content, so it must not own anything on
    // entry.
    VariantInit(out);
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(numbers.size()));
    if (array == nullptr) return E_OUTOFMEMORY;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) {
        // The array still belongs to this function here; only the assignment to parray below
        // passes it to the caller.
        SafeArrayDestroy(array);
        return E_FAIL;
    }
    std::copy(numbers.begin(), numbers.end(), static_cast<double*>(data));
    SafeArrayUnaccessData(array);
    out->vt = VT_ARRAY | VT_R8;
    out->parray = array;
    return S_OK;
}

// Values must be finite and strictly ascending, and frequencies finite and above 0. Two empty
// arrays pass and give a total of 0. The members change only after all checks.
HRESULT ClassifierHistogram::Read(const VARIANT& values, const VARIANT& frequencies) {
    std::vector<double> v, c;
    if (!VariantToDoubles(values, &v) || !VariantToDoubles(frequencies, &c) || v.size() != c.size())
        return E_INVALIDARG;
    double total = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!std::isfinite(v[i]) || !std::isfinite(c[i]) || c[i] <= 0) return E_INVALIDARG;
        if (i > 0 && !(v[i - 1] < v[i])) return E_INVALIDARG;
        total += c[i];
    }
    values_ = std::move(v);
    counts_ = std::move(c);
    total_ = total;
    return S_OK;
}

double ClassifierHistogram::Mean() const {
    double sum = 0;
    for (std::size_t i = 0; i < values_.size(); ++i) sum += values_[i] * counts_[i];
    // An empty histogram has a mean of 0. Values 1 and 3 with frequencies 3 and 1 give 6 / 4 =
    // 1.5.
    return total_ > 0 ? sum / total_ : 0;
}

double ClassifierHistogram::StandardDeviation() const {
    if (total_ <= 0) return 0;
    const double mean = Mean();
    double squares = 0;
    for (std::size_t i = 0; i < values_.size(); ++i)
        squares += counts_[i] * (values_[i] - mean) * (values_[i] - mean);
    // Divides by the full total, not by one less. For the same numbers the squares sum to 0.75 +
    // 2.25 = 3, and the root of 3 / 4 is about 0.866.
    return std::sqrt(squares / total_);
}

// The classifiers' breaks against numpy's on the same values (tests/carto/classifier_reference.py), through
// the histogram a renderer builds from a field: a table of samples, including a single value, all values
// equal and nulls; and the refusals of each classifier.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "nlohmann/json.hpp"
#include "platform/carto/IClassifier.h"
#include "platform/carto/IHistogram.h"
#include "platform/com/ComPtr.h"
#include "platform/com/SafeArray.h"
#include "platform/runtime/ClassTable.h"

namespace {

using nlohmann::json;

// A quiet NaN plays the null of a field. It compares unequal even to itself, so code here
// recognises it with std::isnan and not with ==.
constexpr double kNull = std::numeric_limits<double>::quiet_NaN();

// The name is the key the reference script receives for the case and the label in failure traces;
// the class id creates the classifier to compare with it.
struct Method {
    const char* name;
    CLSID clsid;
};
// The comparison with numpy walks this table twice, once to build the cases and once to check the
// answers, and pairs them by position alone. Both loops must therefore keep the same nesting and
// order.
const Method kMethods[] = {
    {"equal", CLSID_EqualIntervalClassifier},     {"quantile", CLSID_QuantileClassifier},
    {"defined", CLSID_DefinedIntervalClassifier}, {"deviation", CLSID_StandardDeviationClassifier},
    {"jenks", CLSID_NaturalBreaksClassifier},
};

// One input of the comparison. The values may hold kNull, and classes is the number asked for,
// which the classifier may change.
struct Sample {
    const char* name;
    std::vector<double> values;
    LONG classes;
    double interval;  // of the defined interval
};

// Copies the doubles out of a variant's array, so that the caller can clear the variant and keep
// the numbers.
std::vector<double> Numbers(const VARIANT& array) {
    std::vector<double> out;
    // The type must match exactly. Any other content gives an empty vector, which shows up in the
    // callers as a wrong size instead of memory read as the wrong type.
    if (array.vt != (VT_ARRAY | VT_R8)) return out;
    void* data = nullptr;
    SafeArrayAccessData(array.parray, &data);
    const double* first = static_cast<const double*>(data);
    // The data pointer is good only between the access and unaccess calls, so the copy has to be
    // made here.
    out.assign(first, first + SafeArrayElementCount(array.parray));
    SafeArrayUnaccessData(array.parray);
    return out;
}

// The breaks the classifier makes of the values, fed through a histogram as a refresh feeds it.
std::vector<double> Breaks(const CLSID& clsid, const std::vector<double>& values, LONG classes,
                           double interval) {
    ComPtr<IHistogramValues> histogram;
    EXPECT_EQ(AfCreateInstance(CLSID_HistogramObject, histogram.Put()), S_OK);
    // In two blocks, as a cursor hands them over.
    const LONG half = static_cast<LONG>(values.size() / 2);
    // With 7 values the blocks hold 3 and 4. With a single value half is 0, so this call adds an
    // empty block and the next one adds the value.
    histogram->AddValues(values.data(), half);
    histogram->AddValues(values.data() + half, static_cast<LONG>(values.size()) - half);
    VARIANT v, f, nulls;
    // One object answers both interfaces: values go in through IHistogramValues and the counted
    // result comes out through IHistogramObject. The third result is a plain number, so only the
    // two arrays are cleared below.
    EXPECT_EQ(ComPtr<IHistogramObject>::QueryFrom(histogram)->GetHistogram(&v, &f, &nulls), S_OK);
    ComPtr<IClassifier> classifier;
    EXPECT_EQ(AfCreateInstance(clsid, classifier.Put()), S_OK);
    EXPECT_EQ(classifier->SetHistogram(v, f), S_OK);
    // The query comes back empty for a classifier that has no interval to set. Where there is one,
    // it must be set before Classify makes the breaks.
    if (auto step = ComPtr<IClassifierInterval>::QueryFrom(classifier)) step->PutInterval(interval);
    // The arrays are cleared before Classify runs, so this also checks that a classifier does not
    // depend on its caller's variants staying alive.
    VariantClear(&v);
    VariantClear(&f);
    // Classify takes the wanted number of classes through this variable and returns the number it
    // made in the same place.
    LONG made = classes;
    EXPECT_EQ(classifier->Classify(&made), S_OK);
    VARIANT breaks;
    EXPECT_EQ(classifier->GetBreaks(&breaks), S_OK);
    std::vector<double> out = Numbers(breaks);
    VariantClear(&breaks);
    // Breaks include both outer ends, so n classes have n + 1 of them: 7 breaks mean 6 classes. An
    // empty result fails here too, since it would mean -1 classes.
    EXPECT_EQ(made, static_cast<LONG>(out.size()) - 1);
    return out;
}

// numpy's breaks for every case, from one run of the reference script.
json Reference(const json& cases) {
    // The script is looked for beside this source file, under the path the compiler was given, so
    // the test needs the source tree at run time.
    const std::filesystem::path script =
        std::filesystem::path(__FILE__).parent_path() / "classifier_reference.py";
    const std::string input = std::filesystem::temp_directory_path() / "ncgp-classifier-cases.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the script opens it.
    std::ofstream(input) << cases.dump();
    FILE* pipe = ::popen(("/usr/bin/python3 '" + script.string() + "' <'" + input + "'").c_str(), "r");
    std::string text;
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    // Closing the pipe waits for the script to end and gives its exit status, so the input file
    // may be removed only after this. A pipe that never opened counts as -1 and fails the same
    // check.
    const int status = pipe ? ::pclose(pipe) : -1;
    std::remove(input.c_str());
    EXPECT_EQ(status, 0) << "the reference script failed";
    // With exceptions turned off, unreadable output gives a discarded value. That is no array, so
    // the caller's is_array assertion stops the test.
    return json::parse(text, nullptr, false);
}

// JSON has no NaN, so a null travels to the script as a JSON null.
json ValuesJson(const std::vector<double>& values) {
    json out = json::array();
    for (double v : values) out.push_back(std::isnan(v) ? json(nullptr) : json(v));
    return out;
}

// A deterministic spread of values with repeats: 300 values on 13 distinct levels.
std::vector<double> Repeating() {
    std::vector<double> values;
    unsigned state = 12345;
    for (int i = 0; i < 300; ++i) {
        // Unsigned arithmetic wraps modulo 2^32 by definition, so the sequence is the same on each
        // run and platform with 32-bit unsigned.
        state = state * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat after very short
        // cycles.
        const int level = static_cast<int>((state >> 16) % 13);
        // Levels 0 to 12 become unevenly spaced values: 0 gives -3, 2 gives 0 and 12 gives 105.
        // They are multiples of 0.25, which a double holds exactly, so repeats are truly equal.
        values.push_back(level * level * 0.75 - 3);
    }
    return values;
}

TEST(Classifier, BreaksAgreeWithNumpyOnTheSameValues) {
    const Sample samples[] = {
        {"single value", {5}, 3, 1},
        {"all values equal", {2, 2, 2, 2}, 4, 1},
        {"nulls among the values", {1, kNull, 3, kNull, 2, 10, 6}, 3, 2.5},
        {"spread", {1, 2, 4, 5, 7, 8, 13, 14, 17, 21, 22, 30}, 4, 5},
        {"skewed with repeats", {1, 1, 1, 1, 2, 3, 3, 50, 51, 100}, 3, 25},
        {"negative and fractional", {-10, -3.5, -1, 0, 0.25, 2, 9}, 5, 3},
        {"more classes than values", {4, 8, 15}, 6, 4},
        {"one class", {3, 9, 27, 81}, 1, 30},
        {"repeating levels", Repeating(), 5, 10},
    };
    // Nine samples times five methods make 45 cases, gathered first so that Python starts only
    // once.
    json cases = json::array();
    for (const Sample& s : samples)
        for (const Method& m : kMethods)
            cases.push_back({{"method", m.name},
                             {"values", ValuesJson(s.values)},
                             {"classes", s.classes},
                             {"interval", s.interval}});
    const json expected = Reference(cases);
    ASSERT_TRUE(expected.is_array());
    // The loops below index the answers without a check of their own, so a missing answer must
    // stop the test here.
    ASSERT_EQ(expected.size(), cases.size());
    std::size_t at = 0;
    for (const Sample& s : samples)
        for (const Method& m : kMethods) {
            SCOPED_TRACE(std::string(s.name) + ", " + m.name);
            const std::vector<double> breaks = Breaks(m.clsid, s.values, s.classes, s.interval);
            const std::vector<double> wanted = expected[at++].get<std::vector<double>>();
            // A difference in size ends the test before the loop can read past the end of wanted.
            ASSERT_EQ(breaks.size(), wanted.size()) << json(breaks).dump() << " vs " << json(wanted).dump();
            // The tolerance is absolute near zero and relative for large breaks: 1e-9 for a wanted
            // 0, about 1e-7 for a wanted 100.
            for (std::size_t i = 0; i < breaks.size(); ++i)
                EXPECT_NEAR(breaks[i], wanted[i], 1e-9 * (1 + std::fabs(wanted[i]))) << "break " << i;
        }
}

// No reference is computed for this size; the test checks properties that the breaks must have
// whatever the exact optimum is.
TEST(Classifier, NaturalBreaksOverManyDistinctValuesStayOrderedDataValues) {
    std::vector<double> values;
    for (int i = 0; i < 50000; ++i) values.push_back(std::sin(i * 0.37) * 100 + (i % 7));
    const std::vector<double> breaks = Breaks(CLSID_NaturalBreaksClassifier, values, 6, 0);
    ASSERT_EQ(breaks.size(), 7u);
    // Strictly rising breaks rule out a repeated break, and so a class without width.
    for (std::size_t i = 1; i < breaks.size(); ++i) EXPECT_LT(breaks[i - 1], breaks[i]);
    // Exact equality is intended: a break has to be one of the input values, not a number computed
    // between two of them.
    for (double b : breaks) EXPECT_NE(std::find(values.begin(), values.end(), b), values.end()) << b;
}

TEST(Classifier, RefusesWhatItCannotClassify) {
    for (const Method& m : kMethods) {
        SCOPED_TRACE(m.name);
        ComPtr<IClassifier> classifier;
        ASSERT_EQ(AfCreateInstance(m.clsid, classifier.Put()), S_OK);
        VARIANT breaks;
        EXPECT_EQ(classifier->GetBreaks(&breaks), E_FAIL);  // before a classification
        LONG classes = 3;
        EXPECT_EQ(classifier->Classify(&classes), E_FAIL);  // no value: only nulls or no rows
        ComPtr<IHistogramValues> histogram;
        AfCreateInstance(CLSID_HistogramObject, histogram.Put());
        const double one = 1;
        histogram->AddValues(&one, 1);
        VARIANT v, f, nulls;
        ComPtr<IHistogramObject>::QueryFrom(histogram)->GetHistogram(&v, &f, &nulls);
        EXPECT_EQ(classifier->SetHistogram(v, f), S_OK);
        EXPECT_EQ(classifier->SetHistogram(v, v), S_OK);  // counts of 1
        // The null count is a single number and not an array, so it cannot serve as the counts.
        EXPECT_EQ(classifier->SetHistogram(f, nulls), E_INVALIDARG);
        VariantClear(&v);
        VariantClear(&f);
        classes = 0;
        // A histogram is now in place, so the class count alone decides. The answer is
        // E_INVALIDARG, unlike the E_FAIL given above when there was nothing to classify.
        EXPECT_EQ(classifier->Classify(&classes), E_INVALIDARG);
    }
    ComPtr<IClassifierInterval> interval;
    ASSERT_EQ(AfCreateInstance(CLSID_DefinedIntervalClassifier, interval.Put()), S_OK);
    for (double bad : {0.0, -1.0, kNull, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(interval->PutInterval(bad), E_INVALIDARG) << bad;
}

TEST(Classifier, HistogramCountsDistinctValuesAndLeavesNullsOut) {
    ComPtr<IHistogramValues> histogram;
    ASSERT_EQ(AfCreateInstance(CLSID_HistogramObject, histogram.Put()), S_OK);
    // Infinity is counted with the nulls, so of these seven values five are counted and two are
    // left out.
    const double values[] = {3, kNull, 1, 3, std::numeric_limits<double>::infinity(), 1, 3};
    ASSERT_EQ(histogram->AddValues(values, 7), S_OK);
    // The refused calls must add nothing: the counts checked below are those of the first call
    // alone.
    EXPECT_EQ(histogram->AddValues(nullptr, 1), E_POINTER);
    EXPECT_EQ(histogram->AddValues(values, -1), E_INVALIDARG);
    VARIANT v, f, nulls;
    ASSERT_EQ(ComPtr<IHistogramObject>::QueryFrom(histogram)->GetHistogram(&v, &f, &nulls), S_OK);
    // Values come out ascending, each with its count at the same index: 1 twice and 3 three times.
    EXPECT_EQ(Numbers(v), (std::vector<double>{1, 3}));
    EXPECT_EQ(Numbers(f), (std::vector<double>{2, 3}));
    EXPECT_EQ(nulls.dblVal, 2);
    VariantClear(&v);
    VariantClear(&f);
    auto statistics = ComPtr<IHistogramStatistics>::QueryFrom(histogram);
    double mean = 0, deviation = 0;
    EXPECT_EQ(statistics->GetFirstValue(&mean), S_OK);
    EXPECT_EQ(statistics->GetSecondValue(&deviation), S_OK);
    // The mean weighs each value by its count: (2 * 1 + 3 * 3) / 5 = 2.2.
    EXPECT_DOUBLE_EQ(mean, 11.0 / 5);
    // The distances from the mean are 1.2 and 0.8. The sum is divided by the 5 values and not by
    // 4, so this is the population deviation, about 0.98.
    EXPECT_NEAR(deviation, std::sqrt((2 * 1.2 * 1.2 + 3 * 0.8 * 0.8) / 5), 1e-12);
}

// Counts above the size where the histogram stops sorting by comparison: the distinct values and counts are
// those of std::sort over the same values, both zeros counted as one 0.
TEST(Classifier, AHistogramOfManyValuesCountsThemAsASortWould) {
    struct Case {
        const char* name;
        std::vector<double> values;
    };
    std::vector<double> mixed, wide, repeats;
    for (int i = 0; i < 200000; ++i) {
        // Adding a zero of either sign leaves other numbers as they are. At i = 0 the sum is -0.0,
        // so this set holds a negative zero.
        mixed.push_back(std::sin(i * 0.37) * 1e3 * (i % 3 == 0 ? -1 : 1) + (i % 11 == 0 ? -0.0 : 0.0));
        // Exponents run from -300 to 299 with 97 different fractions, and odd i are negative, so
        // the order depends on sign, exponent and fraction together.
        wide.push_back(std::ldexp(1.0 + (i % 97) / 97.0, (i % 600) - 300) * (i % 2 ? -1 : 1));
        // Each fifth value is -0.0, while i % 13 == 6 gives +0.0 elsewhere, so both zeros occur
        // many times among 13 distinct values.
        repeats.push_back(i % 5 == 0 ? -0.0 : static_cast<double>(i % 13) - 6);
    }
    const Case cases[] = {
        {"mixed signs", mixed}, {"wide exponents", wide}, {"repeats and both zeros", repeats}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected result is made from a copy in which both zeros become +0.0. They compare
        // equal, so a sort alone could leave either one at the front of the run.
        std::vector<double> sorted = c.values;
        for (double& v : sorted)
            if (v == 0) v = 0.0;
        std::sort(sorted.begin(), sorted.end());
        std::vector<double> distinct, counts;
        for (double v : sorted) {
            // In sorted order equal values are neighbours, so a change of value opens a new entry
            // and the last count belongs to the current run.
            if (distinct.empty() || distinct.back() != v) {
                distinct.push_back(v);
                counts.push_back(0);
            }
            ++counts.back();
        }
        ComPtr<IHistogramValues> histogram;
        ASSERT_EQ(AfCreateInstance(CLSID_HistogramObject, histogram.Put()), S_OK);
        // In two blocks, the second added after the first was read, as a table read a block at a time is.
        const LONG half = static_cast<LONG>(c.values.size() / 2);
        VARIANT v, f, nulls;
        ASSERT_EQ(histogram->AddValues(c.values.data(), half), S_OK);
        // This early read must not fix the result: the second read has to cover both blocks.
        ASSERT_EQ(ComPtr<IHistogramObject>::QueryFrom(histogram)->GetHistogram(&v, &f, &nulls), S_OK);
        VariantClear(&v);
        VariantClear(&f);
        ASSERT_EQ(histogram->AddValues(c.values.data() + half, static_cast<LONG>(c.values.size()) - half),
                  S_OK);
        ASSERT_EQ(ComPtr<IHistogramObject>::QueryFrom(histogram)->GetHistogram(&v, &f, &nulls), S_OK);
        const std::vector<double> gotValues = Numbers(v), gotCounts = Numbers(f);
        VariantClear(&v);
        VariantClear(&f);
        ASSERT_EQ(gotValues.size(), distinct.size());
        for (std::size_t i = 0; i < distinct.size(); ++i) {
            // The bits are compared because == cannot tell -0.0 from +0.0, and the histogram must
            // report the zero as +0.0.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(gotValues[i]), std::bit_cast<std::uint64_t>(distinct[i]))
                << i;
            ASSERT_EQ(gotCounts[i], counts[i]) << i;
        }
    }
}

}  // namespace

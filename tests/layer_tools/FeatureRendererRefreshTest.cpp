// The refresh of a feature layer's class-breaks and unique-value renderers from a new table: classes,
// bounds, labels and colours as the renderer had them by position, and the renderer unchanged whenever the
// refresh cannot be made.

#include "module/layer_tools/FeatureRendererRefresh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"
#include "tests/layer_tools/MemoryFieldValues.h"

namespace {

// Stands for a null in a numeric column. The expected results leave it out: {7, 7, kNull} counts
// as the single value 7.
constexpr double kNull = std::numeric_limits<double>::quiet_NaN();
constexpr LONG kRed = 0xFF0000, kBlue = 0x0000FF, kGrey = 0x808080;

// One class in plain values, so that whole lists can be compared with ==. The bounds are compared
// exactly, without a tolerance, which is why the cases use whole numbers.
struct Class {
    double upper;
    std::u16string label;
    LONG rgb;
    bool operator==(const Class&) const = default;
};

ComPtr<IClassBreaksRenderer> ClassBreaks(LONG type, double minimum, const std::vector<Class>& classes,
                                         bool bothBounds = false) {
    ComPtr<IClassBreaksRenderer> renderer;
    EXPECT_EQ(AfCreateInstance(CLSID_ClassBreaksRenderer, renderer.Put()), S_OK);
    renderer->PutField(u"sst");
    renderer->PutClassificationType(type);
    renderer->PutMinimum(minimum);
    renderer->PutLabelFlag(bothBounds ? VARIANT_TRUE : VARIANT_FALSE);
    // Holds the references while items carries bare pointers; without it each class could be
    // released at the end of its loop pass, before PutClasses reads the list.
    std::vector<ComPtr<IClassBreak>> made;
    std::vector<IUnknown*> items;
    for (const Class& c : classes) {
        ComPtr<IClassBreak> item;
        AfCreateInstance(CLSID_ClassBreak, item.Put());
        item->PutUpperBound(c.upper);
        item->PutLabel(c.label.c_str());
        item->PutSymbol(c.rgb);
        // The pointer is taken before the move, which empties item; the object itself lives on in
        // made.
        items.push_back(item.Get());
        made.push_back(std::move(item));
    }
    EXPECT_EQ(renderer->PutClasses(items.data(), static_cast<LONG>(items.size())), S_OK);
    return renderer;
}

// Reads the renderer's classes back in order as plain values, the counterpart of ClassBreaks.
std::vector<Class> Classes(IClassBreaksRenderer* renderer) {
    std::vector<Class> out;
    LONG count = 0;
    renderer->GetClassCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IClassBreak> item;
        renderer->GetClass(i, item.Put());
        Class c{};
        BString label;
        item->GetUpperBound(&c.upper);
        item->GetLabel(&label);
        item->GetSymbol(&c.rgb);
        c.label = label.Str();
        out.push_back(c);
    }
    return out;
}

// A table with the one column "sst", the field that ClassBreaks sets on its renderers.
ComPtr<MemoryFieldValues> Table(std::vector<double> sst) {
    auto table = ComPtr<MemoryFieldValues>::Attach(new MemoryFieldValues);
    table->numbers[u"sst"] = std::move(sst);
    return table;
}

TEST(FeatureRendererRefresh, ClassBreaksAreComputedAnewKeepingColoursByPosition) {
    struct Case {
        const char* name;
        LONG type;
        double minimum;
        std::vector<Class> old;
        bool bothBounds;
        std::vector<double> values;
        double newMinimum;
        std::vector<Class> expected;
    };
    // In the first case the values without the null run from 0 to 30 and there are three old
    // classes, so each is 10 wide and ends at 10, 20 and 30. The old bounds and the label "old"
    // disappear, while red, blue, blue stay in their positions. The quantile case starts with no
    // class and minimum 0, and ends with one class from 4 to 15.
    const Case cases[] = {
        {"equal interval, upper bounds",
         ClassificationEqualInterval,
         0,
         {{5, u"old", kRed}, {9, u"old", kBlue}, {12, u"old", kBlue}},
         false,
         {0, 30, 12, kNull, 7},
         0,
         {{10, u"\u226410", kRed}, {20, u"\u226420", kBlue}, {30, u"\u226430", kBlue}}},
        {"equal interval, both bounds",
         ClassificationEqualInterval,
         0,
         {{1, u"", kRed}, {2, u"", kBlue}, {3, u"", kGrey}},
         true,
         {0, 30},
         0,
         {{10, u"0 - 10", kRed}, {20, u"10 - 20", kBlue}, {30, u"20 - 30", kGrey}}},
        // Two old classes of width 10 from 0: a defined interval of 10 over 0..40 makes four, the last two
        // in the colour of the last old class.
        {"defined interval keeps the old width",
         ClassificationDefinedInterval,
         0,
         {{10, u"", kRed}, {20, u"", kBlue}},
         false,
         {0, 5, 40, 33},
         0,
         {{10, u"\u226410", kRed},
          {20, u"\u226420", kBlue},
          {30, u"\u226430", kBlue},
          {40, u"\u226440", kBlue}}},
        {"no old class: one class in the default colour",
         ClassificationQuantile,
         0,
         {},
         false,
         {4, 8, 15},
         4,
         {{15, u"\u226415", kGrey}}},
        {"a single value: one class of no width",
         ClassificationNaturalBreaks,
         0,
         {{1, u"", kRed}, {2, u"", kBlue}},
         false,
         {7, 7, kNull},
         7,
         {{7, u"\u22647", kRed}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto renderer = ClassBreaks(c.type, c.minimum, c.old, c.bothBounds);
        auto table = Table(c.values);
        EXPECT_EQ(RefreshClassBreaksRenderer(table.Get(), renderer.Get(), nullptr), S_OK);
        // No case expects -1, so a getter that wrote nothing would be noticed.
        double minimum = -1;
        renderer->GetMinimum(&minimum);
        EXPECT_EQ(minimum, c.newMinimum);
        EXPECT_EQ(Classes(renderer.Get()), c.expected);
    }
}

// Three causes of failure, each of which must leave classes, labels, colours and minimum
// untouched.
TEST(FeatureRendererRefresh, AClassBreaksRefreshThatCannotBeMadeLeavesTheRendererAsItWas) {
    const std::vector<Class> old = {{10, u"a", kRed}, {20, u"b", kBlue}};
    struct Case {
        const char* name;
        std::vector<double> values;
        const char* field;
    };
    const Case cases[] = {
        {"only nulls", {kNull, kNull}, "sst"},
        {"no rows", {}, "sst"},
        {"a field the table does not have", {1, 2}, "depth"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto renderer = ClassBreaks(ClassificationQuantile, 0, old);
        // Replaces the field "sst" set by ClassBreaks; in the last case the table then has rows
        // but no column of that name.
        renderer->PutField(BString::FromUtf8(c.field));
        auto table = Table(c.values);
        EXPECT_TRUE(FAILED(RefreshClassBreaksRenderer(table.Get(), renderer.Get(), nullptr)));
        EXPECT_EQ(Classes(renderer.Get()), old);
        double minimum = -1;
        renderer->GetMinimum(&minimum);
        // The minimum is checked besides the classes, since a refresh that stopped halfway could
        // have changed it alone.
        EXPECT_EQ(minimum, 0);
    }
    auto renderer = ClassBreaks(ClassificationQuantile, 0, old);
    EXPECT_EQ(renderer->PutClassificationType(3), E_INVALIDARG);
    ComPtr<IClassBreak> item;
    // Two classes make 0 and 1 the valid indexes, so -1 and 2 lie just outside.
    EXPECT_EQ(renderer->GetClass(-1, item.Put()), E_INVALIDARG);
    EXPECT_EQ(renderer->GetClass(2, item.Put()), E_INVALIDARG);
}

// Reads a group's values in order and checks that each label equals its value. If colours is
// given, the colours are appended to it in the same order.
std::vector<std::u16string> GroupValues(IUniqueValueGroup* group, std::vector<LONG>* colours = nullptr) {
    std::vector<std::u16string> out;
    LONG count = 0;
    group->GetCount(&count);
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IUniqueValueClass> item;
        group->GetItem(i, item.Put());
        BString value, label;
        LONG rgb = 0;
        item->GetValue(&value);
        item->GetLabel(&label);
        item->GetSymbol(&rgb);
        EXPECT_EQ(value.Str(), label.Str());
        if (colours) colours->push_back(rgb);
        out.push_back(value.Str());
    }
    return out;
}

TEST(FeatureRendererRefresh, UniqueValuesAreTheSortedDistinctValuesEachInAClassOfItsOwn) {
    struct Case {
        const char* name;
        std::vector<std::u16string> texts;
        std::vector<double> numbers;
        std::vector<std::u16string> expected;
    };
    // "A" and "a" count as one value, shown in the spelling that comes first in the column.
    // Numbers are sorted by their text, so "10" and "100" come before "9"; the repeated 9 appears
    // once and the null not at all.
    const Case cases[] = {
        {"texts without regard to case", {u"b", u"A", u"a", u"C"}, {}, {u"A", u"b", u"C"}},
        {"numbers ordered as texts", {}, {9, 10, 100, kNull, 9}, {u"10", u"100", u"9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IUniqueValueRenderer> renderer;
        ASSERT_EQ(AfCreateInstance(CLSID_UniqueValueRenderer, renderer.Put()), S_OK);
        renderer->PutField(u"kind");
        ComPtr<IUniqueValueGroup> group;
        AfCreateInstance(CLSID_UniqueValueGroup, group.Put());
        // Two old classes meet three new values in each case, so the third value takes the colour
        // of the last old class: red, blue, blue.
        for (LONG rgb : {kRed, kBlue}) {
            ComPtr<IUniqueValueClass> item;
            AfCreateInstance(CLSID_UniqueValueClass, item.Put());
            item->PutSymbol(rgb);
            LONG count = 0;
            group->GetCount(&count);
            // Inserting at the current count appends, which keeps red before blue.
            group->InsertItem(count, item.Get());
        }
        renderer->AddGroup(group.Get());
        auto table = ComPtr<MemoryFieldValues>::Attach(new MemoryFieldValues);
        // Only the column the case fills is added, so the field "kind" exists either as texts or
        // as numbers.
        if (!c.texts.empty()) table->texts[u"kind"] = c.texts;
        if (!c.numbers.empty()) table->numbers[u"kind"] = c.numbers;
        ASSERT_EQ(RefreshUniqueValueRenderer(table.Get(), renderer.Get(), nullptr), S_OK);
        std::vector<LONG> colours;
        // Read through the group added before the refresh, so the new classes have to end up in
        // that same group object.
        EXPECT_EQ(GroupValues(group.Get(), &colours), c.expected);
        EXPECT_EQ(colours, (std::vector<LONG>{kRed, kBlue, kBlue}));
        ComPtr<IUniqueValueClass> second, third;
        group->GetItem(1, second.Put());
        group->GetItem(2, third.Put());
        // Both classes are blue, yet they must be separate objects; one object used twice would
        // tie their values together, and a group refuses it anyway.
        EXPECT_NE(second.Get(), third.Get());
    }
}

TEST(FeatureRendererRefresh, AGroupHoldsEveryClassObjectOnce) {
    ComPtr<IUniqueValueGroup> group;
    ASSERT_EQ(AfCreateInstance(CLSID_UniqueValueGroup, group.Put()), S_OK);
    ComPtr<IUniqueValueClass> item;
    AfCreateInstance(CLSID_UniqueValueClass, item.Put());
    EXPECT_EQ(group->InsertItem(0, item.Get()), S_OK);
    // Index 1 would be a valid place to append, so it is the repeated object that is refused.
    EXPECT_EQ(group->InsertItem(1, item.Get()), E_INVALIDARG);
    EXPECT_EQ(group->InsertItem(5, item.Get()), E_INVALIDARG);
    EXPECT_EQ(group->InsertItem(-1, item.Get()), E_INVALIDARG);
    ComPtr<IUniqueValueClass> got;
    // Still out of range, which shows that the refused insertions added nothing.
    EXPECT_EQ(group->GetItem(1, got.Put()), E_INVALIDARG);
    EXPECT_EQ(group->GetItem(-1, got.Put()), E_INVALIDARG);
}

}  // namespace

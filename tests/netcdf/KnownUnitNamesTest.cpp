/*
 * Checks the list of unit names that the helper object returns as one separated string. The string
 * is split again and tested for order, duplicates, empty entries and a few expected names. A
 * second test covers the caller's separator and the null out-pointers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/netcdf/INetCDFHelper.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

namespace {
// Keeps empty pieces: "a,,b" gives three, and a text without the separator gives one. The later
// test for empty names relies on this.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t pos; (pos = text.find(sep, start)) != std::string::npos; start = pos + 1)
        out.push_back(text.substr(start, pos - start));
    out.push_back(text.substr(start));
    return out;
}

ComPtr<INetCDFHelper> MakeHelper() {
    ComPtr<INetCDFHelper> helper;
    EXPECT_EQ(AfCreateInstance(CLSID_NetCDFHelper, helper.Put()), S_OK);
    return helper;
}
}  // namespace

TEST(KnownUnitNames, SortedUniqueListWithNamesPluralsAndSymbols) {
    auto helper = MakeHelper();
    ASSERT_TRUE(helper);
    BString sep(u",");
    BString names, path;
    ASSERT_EQ(helper->GetKnownUnitNames(sep, &names, &path), S_OK);
    const auto list = Split(names.Utf8(), ',');
    EXPECT_GT(list.size(), 200u);
    // The order is by bytes, so "K" sorts before "kelvin". Both the search for equal neighbours
    // and the binary searches below need a sorted list.
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    EXPECT_EQ(std::adjacent_find(list.begin(), list.end()), list.end());
    // A plural the database writes out (degrees_east), and ones it leaves to the regular rule (meters,
    // inches).
    for (const char* expected : {"meter", "meters", "m", "degrees_east", "kelvin", "K", "inches", "s"})
        EXPECT_TRUE(std::binary_search(list.begin(), list.end(), expected)) << expected;
    for (const auto& name : list) EXPECT_FALSE(name.empty());
    EXPECT_FALSE(path.IsEmpty());
}

TEST(KnownUnitNames, SeparatorIsUsedAndNullOutIsRefused) {
    auto helper = MakeHelper();
    BString sep(u"; ");
    BString names;
    // The path is optional and may be null; the names pointer is not, and gives E_POINTER.
    ASSERT_EQ(helper->GetKnownUnitNames(sep, &names, nullptr), S_OK);
    EXPECT_NE(names.Utf8().find("; "), std::string::npos);
    EXPECT_EQ(helper->GetKnownUnitNames(sep, nullptr, nullptr), E_POINTER);
}

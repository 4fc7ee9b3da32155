// Values from the command line's text and back: scalars, multivalues and value tables.

#include "platform/gp/IGPDataElementValue.h"
#include "platform/gp/IGPListValue.h"
#include "tests/gp/GPTestSupport.h"

namespace {

// Turns command-line text into values and back, and checks both directions for scalars,
// multivalues and value tables. Tables use semicolons between rows and blanks between cells, with
// single quotes around cells that need them; multivalues use semicolons between entries. Texts
// written by a value must parse again to the same text, so several tests feed the output back in.
// Refused texts must give an error code together with a reason.
ComPtr<IGPDataType> TableType(int columns) {
    auto type = Make<IValueTableDataType>(CLSID_ValueTableDataType);
    for (int i = 0; i < columns; ++i)
        type->AddColumn(Make<IGPDataType>(CLSID_StringDataType).Get(), u"c", 10, 0);
    return ComPtr<IGPDataType>::QueryFrom(type);
}

// Reads one cell as text, with row and column counted from zero. A failed read is reported here,
// at the cell that was asked for.
std::u16string Cell(IGPValue* table, LONG row, LONG column) {
    ComPtr<IGPValue> cell;
    EXPECT_EQ(ComPtr<IValueTable>::QueryFrom(table)->GetValue(row, column, cell.Put()), S_OK);
    return TextOf(cell.Get());
}

TEST(ValueText, ValueTableReadsQuotedBlankAndEmptyCells) {
    auto type = TableType(3);
    // The row after the first semicolon has "depth", an explicit empty cell and no third cell. In
    // the last row the doubled quote inside the quotes stands for one quote character, giving
    // "it's".
    auto table = ValueFromText(type.Get(), u"time '2001-01-01 12:00' x; depth '' ;'it''s' b");
    ASSERT_TRUE(table);
    LONG rows = 0;
    ComPtr<IValueTable>::QueryFrom(table)->GetRowCount(&rows);
    ASSERT_EQ(rows, 3);
    EXPECT_EQ(Cell(table.Get(), 0, 1), u"2001-01-01 12:00");
    EXPECT_EQ(Cell(table.Get(), 1, 0), u"depth");
    EXPECT_EQ(Cell(table.Get(), 1, 1), u"");
    EXPECT_EQ(Cell(table.Get(), 1, 2), u"");  // a missing trailing cell is empty
    EXPECT_EQ(Cell(table.Get(), 2, 0), u"it's");
    // The text written back reads as the same table.
    const std::u16string text = TextOf(table.Get());
    // Missing cells are written as '' so that every row has three. The cell with a blank and the
    // one with a quote are quoted again, while "time" and "x" stay bare.
    EXPECT_EQ(text, u"time '2001-01-01 12:00' x;depth '' '';'it''s' b ''");
    EXPECT_EQ(TextOf(ValueFromText(type.Get(), text).Get()), text);
}

TEST(ValueText, BadTableTextsAreRefusedWithAReason) {
    auto type = TableType(2);
    // With two columns these fail for different reasons: a third cell, a quote that is never
    // closed, and a character directly after a closing quote.
    for (const char16_t* text : {u"a b c", u"a 'b", u"'a'b c"}) {
        ComPtr<IGPValue> value;
        BString error;
        EXPECT_EQ(type->ParseValue(text, value.Put(), &error), E_INVALIDARG) << BString(text).Utf8();
        EXPECT_FALSE(value);
        EXPECT_FALSE(error.IsEmpty());
    }
}

TEST(ValueText, EmptyTextGivesEmptyLists) {
    auto multi = Make<IGPDataType>(CLSID_MultiValueDataType);
    for (auto type : {TableType(2), multi}) {
        // Text made only of blanks counts as empty, so it must not produce a list with one empty
        // row or entry.
        auto value = ValueFromText(type.Get(), u"  ");
        VARIANT_BOOL empty = VARIANT_FALSE;
        value->IsEmpty(&empty);
        EXPECT_EQ(empty, VARIANT_TRUE);
        EXPECT_EQ(TextOf(value.Get()), u"");
    }
}

TEST(ValueText, MultivalueSplitsAtSemicolons) {
    auto type = Make<IMultiValueDataType>(CLSID_MultiValueDataType);
    type->PutMemberDataType(Make<IGPDataType>(CLSID_LongDataType).Get());
    // The blank before 2 is dropped, and the semicolon at the end does not start a fourth entry,
    // so the count is 3.
    auto value = ValueFromText(ComPtr<IGPDataType>::QueryFrom(type).Get(), u"1; 2;3;");
    LONG count = 0;
    ComPtr<IMultiValue>::QueryFrom(value)->GetCount(&count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(TextOf(value.Get()), u"1;2;3");
    ComPtr<IGPValue> bad;
    BString error;
    EXPECT_EQ(ComPtr<IGPDataType>::QueryFrom(type)->ParseValue(u"1;two", bad.Put(), &error), E_INVALIDARG);
    // The reason must name the entry that failed, "two", as the user may have typed a long list.
    EXPECT_NE(error.Str().find(u"two"), std::u16string::npos);
}

TEST(ValueText, MultivalueEntriesWithSemicolonsAreQuoted) {
    auto type = Make<IGPDataType>(CLSID_MultiValueDataType);
    // Only semicolons separate entries, so "c d" is read as one entry even without quotes. It is
    // written back in quotes, as is "a;b", which would otherwise be split in two.
    auto value = ValueFromText(type.Get(), u"'a;b';c d");
    EXPECT_EQ(TextOf(value.Get()), u"'a;b';'c d'");
    EXPECT_EQ(TextOf(ValueFromText(type.Get(), TextOf(value.Get())).Get()), TextOf(value.Get()));
}

struct ScalarCase {
    const CLSID* type;
    const char16_t* text;
    const char16_t* expected;  // null: refused
};

TEST(ValueText, ScalarTexts) {
    // 2147483648 is one more than a 32-bit LONG can hold. 2020 is a leap year, so 29 February is
    // accepted and 30 February is not. Numbers use a point whatever the locale, so "1,5" is
    // refused. Blanks around a file path are dropped while those inside stay, but a string keeps
    // every blank because they may be part of its content.
    const ScalarCase cases[] = {
        {&CLSID_LongDataType, u" 42 ", u"42"},
        {&CLSID_LongDataType, u"4.5", nullptr},
        {&CLSID_LongDataType, u"2147483648", nullptr},
        {&CLSID_DoubleDataType, u"0.1", u"0.1"},
        {&CLSID_DoubleDataType, u"-1e3", u"-1000"},
        {&CLSID_DoubleDataType, u"1,5", nullptr},
        {&CLSID_DoubleDataType, u"nan", nullptr},
        {&CLSID_BooleanDataType, u"TRUE", u"true"},
        {&CLSID_BooleanDataType, u"0", u"false"},
        {&CLSID_BooleanDataType, u"maybe", nullptr},
        {&CLSID_DateDataType, u"2020-02-29 06:30", u"2020-02-29T06:30:00"},
        {&CLSID_DateDataType, u"2020-02-30", nullptr},
        {&CLSID_ExtentDataType, u"-180 -90 180 90", u"-180 -90 180 90"},
        {&CLSID_ExtentDataType, u"10,0,5,1", nullptr},
        {&CLSID_ExtentDataType, u"1 2 3", nullptr},
        {&CLSID_FileDataType, u" /data/a b.nc ", u"/data/a b.nc"},
        {&CLSID_StringDataType, u" kept as is ", u" kept as is "},
    };
    for (const auto& c : cases) {
        auto type = Make<IGPDataType>(*c.type);
        ComPtr<IGPValue> value;
        BString error;
        const HRESULT hr = type->ParseValue(c.text, value.Put(), &error);
        // A null expected text marks a case that must be refused, and then a reason has to be
        // supplied as well.
        if (c.expected) {
            ASSERT_EQ(hr, S_OK) << BString(c.text).Utf8();
            EXPECT_EQ(TextOf(value.Get()), c.expected);
        } else {
            EXPECT_EQ(hr, E_INVALIDARG) << BString(c.text).Utf8();
            EXPECT_FALSE(error.IsEmpty());
        }
    }
}

TEST(ValueText, SetAsTextKeepsTheOldValueOnABadText) {
    auto value = Make<IGPValue>(CLSID_LongValue);
    ComPtr<IGPMessage> message;
    ASSERT_EQ(value->SetAsText(u"7", message.Put()), S_OK);
    // A message is handed out on success too, with level 0, so callers must look at its level and
    // not only at whether it exists.
    EXPECT_EQ(LevelOf(message.Get()), 0);
    EXPECT_EQ(value->SetAsText(u"seven", message.Put()), E_INVALIDARG);
    EXPECT_EQ(LevelOf(message.Get()), 100);
    // The failed call must not clear or half change the value, so the 7 set before is still there.
    EXPECT_EQ(TextOf(value.Get()), u"7");
}

TEST(ValueText, CompositeOfFolderAndFileTellsThemApart) {
    TempFolder folder;
    // The file is created on disk because the two paths differ in what they point to; the text
    // alone would not tell a folder from a file.
    const std::string file = folder.File("a.nc");
    auto type = Make<ICompositeDataType>(CLSID_CompositeDataType);
    type->AddDataType(Make<IGPDataType>(CLSID_FolderDataType).Get());
    type->AddDataType(Make<IGPDataType>(CLSID_FileDataType).Get());
    auto composite = ComPtr<IGPDataType>::QueryFrom(type);
    auto nameOfType = [&](const std::string& path) {
        ComPtr<IGPDataType> own;
        // The composite parses the path, and the value that results reports the member type that
        // was chosen, not the composite.
        ValueFromText(composite.Get(), U16(path))->GetDataType(own.Put());
        BString name;
        own->GetName(&name);
        return name.Str();
    };
    EXPECT_EQ(nameOfType(folder.Path()), u"Folder");
    EXPECT_EQ(nameOfType(file), u"File");
}

TEST(ValueText, DataElementParts) {
    auto value = ValueFromText(Make<IGPDataType>(CLSID_FileDataType).Get(), u"/data/sub/a.nc");
    auto element = ComPtr<IDataElement>::QueryFrom(value);
    ASSERT_TRUE(element);
    BString name, parent;
    element->GetName(&name);
    element->GetParentPath(&parent);
    // The path is split at its last slash, which belongs to neither part: "/data/sub/a.nc" gives
    // "a.nc" and "/data/sub".
    EXPECT_EQ(name.Str(), u"a.nc");
    EXPECT_EQ(parent.Str(), u"/data/sub");
}

}  // namespace

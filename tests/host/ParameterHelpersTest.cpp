// The parameter helpers over real framework objects: parameter arrays, string values, multivalues, value
// tables, coded-value domains, message lists and the environment.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "module/toolkit/ParameterHelpers.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/GPFunctionBase.h"
#include "platform/gp/GpIds.h"
#include "platform/gp/IGPDataType.h"
#include "platform/gp/IGPListValue.h"
#include "platform/gp/IGPParameter.h"
#include "platform/runtime/ClassTable.h"

namespace {

template <class I>
ComPtr<I> Create(REFCLSID clsid) {
    // EXPECT is used because ASSERT can't appear in a function that returns a value. A failure is
    // recorded and the pointer is returned as it is.
    ComPtr<I> object;
    EXPECT_EQ(AfCreateInstance(clsid, object.Put()), S_OK);
    return object;
}

// The text is set through IGPString, but callers receive the general value interface that lists
// and parameters take.
ComPtr<IGPValue> Text(const std::u16string& text) {
    auto value = Create<IGPString>(CLSID_StringValue);
    value->SetValue(text.c_str());
    return ComPtr<IGPValue>::QueryFrom(value);
}

ComPtr<IGPValue> Multi(std::initializer_list<std::u16string> texts) {
    auto multi = Create<IMultiValue>(CLSID_MultiValue);
    // The data type is a temporary that lives until the end of the statement, so it is still valid
    // during the call.
    multi->PutMemberDataType(Create<IGPDataType>(CLSID_StringDataType).Get());
    for (const auto& text : texts) multi->AddValue(Text(text).Get());
    return ComPtr<IGPValue>::QueryFrom(multi);
}

// A value table of two text columns; column 0 holds the texts, column 1 "x".
ComPtr<IGPValue> Table(std::initializer_list<std::u16string> firstColumn) {
    auto table = Create<IValueTable>(CLSID_ValueTable);
    // One call per column: two data types make a table with columns 0 and 1.
    table->AddDataType(Create<IGPDataType>(CLSID_StringDataType).Get());
    table->AddDataType(Create<IGPDataType>(CLSID_StringDataType).Get());
    for (const auto& text : firstColumn) {
        LONG row = -1;
        // AddRow reports the index of the new row, which the two SetValue calls need.
        table->AddRow(&row);
        table->SetValue(row, 0, Text(text).Get());
        table->SetValue(row, 1, Text(u"x").Get());
    }
    return ComPtr<IGPValue>::QueryFrom(table);
}

// One entry for Parameters. The braces in the tests fill it in order, so {Text(u"v"), true} is an
// altered value and {nullptr} is a parameter without a value.
struct Parameter {
    ComPtr<IGPValue> value;  // null: no value
    bool altered = false;
};

// Builds the array a tool would receive; the position in the vector is the parameter index used by
// the helpers. Every parameter is declared with the string data type, even when its value is a
// list.
ComPtr<IArray> Parameters(const std::vector<Parameter>& parameters) {
    auto array = Create<IArray>(CLSID_ArrayObject);
    for (const Parameter& p : parameters) {
        auto edit = Create<IGPParameterEdit>(CLSID_GPParameterObject);
        edit->PutDataType(Create<IGPDataType>(CLSID_StringDataType).Get());
        if (p.value) edit->PutValue(p.value.Get());
        // Written after the value, so the flag a test asked for stands whatever PutValue does to
        // it.
        edit->PutAltered(p.altered ? VARIANT_TRUE : VARIANT_FALSE);
        array->Add(edit.Get());
    }
    return array;
}

// A null value gives an empty text, so callers that must tell the two apart check the pointer
// first.
std::u16string TextOf(IGPValue* value) {
    BString text;
    if (value != nullptr) value->GetAsText(&text);
    return text.Str();
}

// The entry texts of a multivalue, or column 0 of a value table.
std::vector<std::u16string> Entries(IGPValue* value) {
    // Stays empty for a value that is neither kind of list. An empty result alone therefore
    // doesn't prove that a list was there.
    std::vector<std::u16string> texts;
    LONG n = 0;
    if (auto multi = ComPtr<IMultiValue>::QueryFrom(value)) {
        multi->GetCount(&n);
        for (LONG i = 0; i < n; ++i) {
            ComPtr<IGPValue> entry;
            multi->GetValue(i, entry.Put());
            texts.push_back(TextOf(entry.Get()));
        }
    } else if (auto table = ComPtr<IValueTable>::QueryFrom(value)) {
        table->GetRowCount(&n);
        for (LONG i = 0; i < n; ++i) {
            ComPtr<IGPValue> entry;
            table->GetValue(i, 0, entry.Put());
            texts.push_back(TextOf(entry.Get()));
        }
    }
    return texts;
}

// Reads the value held by the parameter itself, so tests can tell a change made in place from one
// made to a copy. The result is null if the parameter has no value.
ComPtr<IGPValue> ValueAt(IArray* array, LONG index) {
    ComPtr<IUnknown> element;
    array->GetElement(index, element.Put());
    ComPtr<IGPValue> value;
    if (auto state = ComPtr<IGPParameterState>::QueryFrom(element)) state->GetValue(value.Put());
    return value;
}

using Texts = std::vector<std::u16string>;

TEST(ContainsInlineVariables, CountsPercentSigns) {
    // The expected rule is an even number of percent signs above zero: "%a%" has two and counts,
    // "%a%b%" has three and doesn't. Nothing needs to stand between them, and a null text is
    // allowed.
    const std::pair<const char16_t*, bool> cases[] = {{u"", false},        {u"plain", false}, {u"50%", false},
                                                      {u"%a%", true},      {u"%a%b%", false}, {u"%%", true},
                                                      {u"a%b%c%d%", true}, {nullptr, false}};
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ContainsInlineVariables(text), expected) << (text ? BString(text).Utf8() : "(null)");
    }
}

TEST(SplitDelimitedList, TrimsPiecesAndDropsEmptyOnes) {
    // The old content must vanish, which shows that the function replaces the list instead of
    // appending to it.
    std::vector<std::string> pieces = {"left over"};
    SplitDelimitedList(u"time, depth, lat", u",", pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"time", "depth", "lat"}));
    // Splitting gives " a ", "", " b " and "". Trimming leaves a and b, and the two empty pieces
    // are dropped.
    SplitDelimitedList(u" a ,, b ,", u",", pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b"}));
    // An empty text has no pieces but must still clear the results of the call before.
    SplitDelimitedList(u"", u",", pieces);
    EXPECT_TRUE(pieces.empty());
    SplitDelimitedList(u"h\u00f6he", u",", pieces);
    // The UTF-16 input comes out as UTF-8, so the single character U+00F6 becomes the bytes C3 B6.
    EXPECT_EQ(pieces, (std::vector<std::string>{"h\xc3\xb6he"}));
}

TEST(UnpackGPValueUnique, KeepsTheLastOfEachRepeatedText) {
    struct Case {
        bool table;
        Texts entries;
        Texts expected;
    };
    // Case is ignored and the last spelling wins in its own position. For A, B, A the first A
    // goes, which leaves B, A and not A, B. For a, A, a only the final a remains.
    const Case cases[] = {
        {true, {u"time", u"Time", u"depth"}, {u"Time", u"depth"}},
        {false, {u"x", u"y"}, {u"x", u"y"}},
        {false, {u"x"}, {u"x"}},
        {false, {u"A", u"B", u"A"}, {u"B", u"A"}},
        {false, {u"A", u"B", u"B"}, {u"A", u"B"}},
        {false, {u"a", u"A", u"a"}, {u"a"}},
        {true, {u"A", u"B", u"a", u"b"}, {u"a", u"b"}},
        {true, {}, {}},
    };
    for (const Case& c : cases) {
        ComPtr<IGPValue> list;
        if (c.table) {
            // Starts without rows and fills only column 0, so the second column has no value set
            // by the test and uniqueness must come from the first.
            list = Table({});
            auto table = ComPtr<IValueTable>::QueryFrom(list);
            for (const auto& text : c.entries) {
                LONG row = -1;
                table->AddRow(&row);
                table->SetValue(row, 0, Text(text).Get());
            }
        } else {
            list = Multi({});
            auto multi = ComPtr<IMultiValue>::QueryFrom(list);
            for (const auto& text : c.entries) multi->AddValue(Text(text).Get());
        }
        auto array = Parameters({{list}});
        ComPtr<IGPValue> unique;
        // No domain is passed, which selects the variant that edits the parameter's list in place.
        ASSERT_EQ(UnpackGPValueUnique(array.Get(), 0, unique.Put(), nullptr), S_OK);
        EXPECT_EQ(Entries(unique.Get()), c.expected);
        // The parameter's own value is the one changed.
        EXPECT_EQ(Entries(ValueAt(array.Get(), 0).Get()), c.expected);
    }
}

TEST(UnpackGPValueUnique, RefusesWhatIsNoList) {
    auto array = Parameters({{Text(u"time")}, {nullptr}});
    ComPtr<IGPValue> out;
    // A plain text is a value but not a list, so it is an error. A parameter without a value gives
    // S_FALSE, a success code, so a caller that tests only for success must also check the
    // pointer.
    EXPECT_EQ(UnpackGPValueUnique(array.Get(), 0, out.Put(), nullptr), E_FAIL);
    EXPECT_FALSE(out);
    EXPECT_EQ(UnpackGPValueUnique(array.Get(), 1, out.Put(), nullptr), S_FALSE);
    EXPECT_FALSE(out);
    EXPECT_EQ(UnpackGPValueUnique(array.Get(), 0, nullptr, nullptr), E_POINTER);
}

// Contrasts two domains on the same list. The empty one yields a separate, cleared list and leaves
// the parameter with both entries; one with a code yields the usual list without duplicates.
TEST(UnpackGPValueUnique, AnEmptyDomainGivesAClearedCopy) {
    auto array = Parameters({{Multi({u"a", u"a"})}});
    auto emptyDomain = Create<ICodedValueDomain>(CLSID_CodedValueDomain);
    ComPtr<IGPValue> copy;
    ASSERT_EQ(UnpackGPValueUnique(array.Get(), 0, copy.Put(), emptyDomain.Get()), S_OK);
    ASSERT_TRUE(copy);
    // Different pointers show that the clearing happened on another object, so the user's entries
    // are not lost.
    EXPECT_NE(copy.Get(), ValueAt(array.Get(), 0).Get());
    EXPECT_TRUE(Entries(copy.Get()).empty());
    EXPECT_EQ(Entries(ValueAt(array.Get(), 0).Get()), (Texts{u"a", u"a"}));

    auto domain = Create<ICodedValueDomain>(CLSID_CodedValueDomain);
    // A single code is enough to leave the empty-domain case, and the pair a, a is reduced to one
    // entry.
    domain->AddStringCode(u"a", u"a");
    ASSERT_EQ(UnpackGPValueUnique(array.Get(), 0, copy.Put(), domain.Get()), S_OK);
    EXPECT_EQ(Entries(copy.Get()), (Texts{u"a"}));
}

TEST(GPValueListContains, ComparesWithoutRegardToCase) {
    // The second row holds an empty text on purpose: searching for an empty text must fail even
    // though an equal entry exists.
    auto table = Table({u"time", u""});
    EXPECT_TRUE(GPValueListContains(Text(u"Time").Get(), table.Get()));
    EXPECT_TRUE(GPValueListContains(Text(u"b").Get(), Multi({u"a", u"B"}).Get()));
    EXPECT_FALSE(GPValueListContains(Text(u"depth").Get(), table.Get()));
    EXPECT_FALSE(GPValueListContains(Text(u"").Get(), table.Get())) << "an empty text is in no list";
    EXPECT_FALSE(GPValueListContains(nullptr, table.Get()));
    // The same text on both sides still gives false, because the second argument is not a list.
    EXPECT_FALSE(GPValueListContains(Text(u"time").Get(), Text(u"time").Get()));
    EXPECT_FALSE(GPValueListContains(Text(u"time").Get(), nullptr));
}

TEST(CheckParametersDisjoint, FailsOnASharedEntryOrAValueOfAnotherKind) {
    struct Case {
        ComPtr<IGPValue> a, b;
        HRESULT expected;
    };
    // Entries are compared across the two kinds of list and without regard to case, so "b" and "B"
    // clash. Two empty lists share nothing and pass. A plain text or a missing value fails even
    // though it shares no entry.
    const Case cases[] = {
        {Table({u"a", u"b"}), Table({u"B"}), E_FAIL},
        {Table({u"a"}), Table({u"b"}), S_OK},
        {Table({}), Table({}), S_OK},
        {Multi({u"a"}), Table({u"A"}), E_FAIL},
        {Table({u"a"}), Text(u"b"), E_FAIL},
        {Table({u"a"}), nullptr, E_FAIL},
    };
    for (const Case& c : cases) {
        auto array = Parameters({{c.a}, {c.b}});
        EXPECT_EQ(CheckParametersDisjoint(array.Get(), 0, 1), c.expected);
    }
    // The array has one parameter, so index 5 can't be read and the check reports failure instead
    // of treating the lists as disjoint.
    EXPECT_EQ(CheckParametersDisjoint(Parameters({{Table({u"a"})}}).Get(), 0, 5), E_FAIL);
}

TEST(ParameterNeedsDefault, UntilTheUserAltersANonEmptyValue) {
    // In order: empty although altered, filled but not altered, filled and altered, and no value
    // at all. Only the first two need a default; a missing value object does not count as an empty
    // one.
    auto array = Parameters({{Text(u""), true}, {Text(u"v"), false}, {Text(u"v"), true}, {nullptr, false}});
    EXPECT_TRUE(ParameterNeedsDefault(array.Get(), 0));
    EXPECT_TRUE(ParameterNeedsDefault(array.Get(), 1));
    EXPECT_FALSE(ParameterNeedsDefault(array.Get(), 2));
    EXPECT_FALSE(ParameterNeedsDefault(array.Get(), 3));
    EXPECT_FALSE(ParameterNeedsDefault(nullptr, 0));
}

// The text argument works in both directions: it supplies the default, and it receives the user's
// value when that one is kept.
TEST(SyncStringParameter, KeepsAUserValueOrWritesTheText) {
    auto array = Parameters({{Text(u"user"), true}, {Text(u"old"), false}, {Text(u"user"), true}});
    BString text(u"default");
    // TRUE respects an altered value, so the parameter stays as it is and the default in text is
    // overwritten with "user".
    SyncStringParameter(array.Get(), 0, text, TRUE);
    EXPECT_EQ(text.View(), u"user");
    EXPECT_EQ(TextOf(ValueAt(array.Get(), 0).Get()), u"user");

    // Set again because the call above replaced the default with the user's value.
    text = BString(u"default");
    SyncStringParameter(array.Get(), 1, text, TRUE);
    EXPECT_EQ(text.View(), u"default");
    EXPECT_EQ(TextOf(ValueAt(array.Get(), 1).Get()), u"default");

    // FALSE writes the text even over an altered value.
    SyncStringParameter(array.Get(), 2, text, FALSE);
    EXPECT_EQ(TextOf(ValueAt(array.Get(), 2).Get()), u"default");
    // Has no expectation: a null array must simply return.
    SyncStringParameter(nullptr, 0, text, TRUE);
}

TEST(ClearParameterMessage, ReplacesAnEarlierError) {
    auto array = Parameters({{Text(u"a")}, {Text(u"b")}});
    auto messages = Create<IGPMessages>(CLSID_GPMessages);
    auto service = Create<IGPMessageService>(CLSID_GPMessageService);
    // Puts an error with level 100 and number 2593 on parameter 1, so the clearing below has
    // something to replace.
    service->AddParameterMessage(100, 2593, u"x", 1, messages.Get());
    ClearParameterMessage(array.Get(), 1, messages.Get());
    ComPtr<IGPMessage> message;
    ASSERT_EQ(messages->GetParameterMessage(1, message.Put()), S_OK);
    // Starting at -1 separates a level and number that were really read as 0 from variables that
    // no call has written.
    LONG level = -1, number = -1;
    BString text;
    message->GetType(&level);
    message->GetErrorCode(&number);
    message->GetDescription(&text);
    // Clearing does not remove the entry: a message is still found for the parameter, but with
    // level 0, number 0 and no text.
    EXPECT_EQ(level, 0);
    EXPECT_EQ(number, 0);
    EXPECT_TRUE(text.IsEmpty());
    // The last two calls check only that a null array or a null message list is tolerated.
    ClearParameterMessage(nullptr, 0, messages.Get());
    ClearParameterMessage(array.Get(), 0, nullptr);
}

TEST(GetParameterDomain, GivesTheDomainOrNull) {
    auto array = Parameters({{Text(u"a")}, {Text(u"b")}});
    ComPtr<IUnknown> element;
    array->GetElement(1, element.Put());
    auto domain = Create<ICodedValueDomain>(CLSID_CodedValueDomain);
    // Only parameter 1 gets a domain, so parameter 0 covers the case without one.
    ComPtr<IGPParameterEdit>::QueryFrom(element)->PutDomain(ComPtr<IGPDomain>::QueryFrom(domain).Get());

    ComPtr<IGPDomain> found;
    // A missing domain is not an error. Callers must look at the pointer, since S_OK comes back
    // either way.
    EXPECT_EQ(GetParameterDomain(array.Get(), 0, found.Put()), S_OK);
    EXPECT_FALSE(found);
    EXPECT_EQ(GetParameterDomain(array.Get(), 1, found.Put()), S_OK);
    EXPECT_TRUE(found);
    EXPECT_EQ(GetParameterDomain(nullptr, 0, found.Put()), E_FAIL);
    // The pointer held a domain from the previous call, and none may be left after the failure.
    EXPECT_FALSE(found);
    EXPECT_EQ(GetParameterDomain(array.Get(), 0, nullptr), E_POINTER);
}

// Gives each test a folder with one regular file and one directory, and an environment whose
// workspace is that folder. Check runs the function on a fresh parameter array and message list,
// so results don't carry over between calls.
class CheckOutputFileWritableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process number keeps test processes that run at the same time out of each other's
        // folders.
        folder = std::filesystem::temp_directory_path() / ("ncgp-writable-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        // Four known bytes, so a later size check can detect truncation.
        std::ofstream(folder / "existing.nc") << "keep";
        // A directory with a file-like name can't be opened for writing by any user, root
        // included, which makes it a dependable failure case.
        std::filesystem::create_directories(folder / "a_folder.nc");
        environment = Create<IGPEnvironmentManager>(CLSID_GPEnvironmentManager);
        environment->PutEnvironmentText(u"workspace", BString::FromUtf8(folder.string()).Get());
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The message on parameter 2 after checking it with the given path; level and number, or 0 and 0.
    std::pair<LONG, LONG> Check(const std::u16string& path, HRESULT* result = nullptr) {
        // The path sits at index 2 behind two other parameters, so a message attached to a wrong
        // index can be noticed.
        auto array = Parameters({{Text(u"in")}, {Text(u"unused")}, {Text(path)}});
        auto messages = Create<IGPMessages>(CLSID_GPMessages);
        const HRESULT hr = CheckOutputFileWritable(array.Get(), 2, environment.Get(), messages.Get());
        if (result != nullptr) *result = hr;
        ComPtr<IGPMessage> message;
        LONG level = 0, number = 0;
        // A successful call may still give no message, so both the result and the pointer are
        // checked before reading.
        if (messages->GetParameterMessage(2, message.Put()) == S_OK && message) {
            message->GetType(&level);
            message->GetErrorCode(&number);
        }
        ComPtr<IGPMessage> other;
        if (messages->GetParameterMessage(1, other.Put()) == S_OK && other) {
            LONG otherNumber = 0;
            other->GetErrorCode(&otherNumber);
            // Guards against an index that is off by one, which the caller could not see from the
            // returned pair.
            EXPECT_EQ(otherNumber, 0) << "the message went to another parameter";
        }
        return {level, number};
    }

    std::u16string Path(const std::string& name) const {
        return BString::FromUtf8((folder / name).string()).Str();
    }

    std::filesystem::path folder;
    ComPtr<IGPEnvironmentManager> environment;
};

TEST_F(CheckOutputFileWritableTest, MissingAndWritableFilesAreFine) {
    HRESULT hr = E_FAIL;
    EXPECT_EQ(Check(Path("missing.nc"), &hr), (std::pair<LONG, LONG>{0, 0}));
    EXPECT_EQ(hr, S_OK);
    // A probe that opens the file with creation enabled would leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.nc")) << "the check created the file";
    EXPECT_EQ(Check(Path("existing.nc")), (std::pair<LONG, LONG>{0, 0}));
    EXPECT_EQ(std::filesystem::file_size(folder / "existing.nc"), 4u) << "the check truncated the file";
    // An empty path gets no message from this check.
    EXPECT_EQ(Check(u""), (std::pair<LONG, LONG>{0, 0}));
}

TEST_F(CheckOutputFileWritableTest, AnUnwritableOutputGets2593OnItsOwnParameter) {
    HRESULT hr = E_FAIL;
    EXPECT_EQ(Check(Path("a_folder.nc"), &hr), (std::pair<LONG, LONG>{100, 2593}));
    // The function reports success although the file can't be written; the problem is visible only
    // in the message list, so callers can't rely on the return value.
    EXPECT_EQ(hr, S_OK);
    // The name between the percent signs is replaced with the folder set in SetUp, so the path
    // leads to the same directory as before.
    EXPECT_EQ(Check(u"%workspace%/a_folder.nc"), (std::pair<LONG, LONG>{100, 2593})) << "after expansion";
    // Root may write to files regardless of their permission bits, so the read-only case can only
    // be tested as another user.
    if (geteuid() != 0) {
        chmod((folder / "existing.nc").c_str(), 0444);
        EXPECT_EQ(Check(Path("existing.nc")), (std::pair<LONG, LONG>{100, 2593}));
    }
}

TEST_F(CheckOutputFileWritableTest, ANullValueCountsAsEmpty) {
    auto array = Parameters({{Text(u"in")}, {Text(u"unused")}, {nullptr}});
    auto messages = Create<IGPMessages>(CLSID_GPMessages);
    ComPtr<IGPValue> unpacked;
    // Confirms the premise first: unpacking succeeds and yields null. Otherwise the check below
    // would pass without having met a null value.
    ASSERT_TRUE(SUCCEEDED(GPFunctionBase::UnpackGPValue(array.Get(), 2, unpacked.Put())));
    ASSERT_FALSE(unpacked) << "the fixture should unpack to a null value";
    EXPECT_EQ(CheckOutputFileWritable(array.Get(), 2, environment.Get(), messages.Get()), S_OK);
    ComPtr<IGPMessage> message;
    LONG number = 0;
    if (messages->GetParameterMessage(2, message.Put()) == S_OK && message) message->GetErrorCode(&number);
    // Either no message or one with number 0 is accepted, since number starts at 0.
    EXPECT_EQ(number, 0);
}

// Opening a pipe for writing waits for a reader unless the open is non-blocking; the check must not wait.
TEST_F(CheckOutputFileWritableTest, APipeDoesNotBlockTheCheck) {
    const std::filesystem::path pipe = folder / "pipe.nc";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // A non-blocking open for writing fails at once when the pipe has no reader, so the pipe
    // counts as unwritable here.
    EXPECT_EQ(Check(Path("pipe.nc")), (std::pair<LONG, LONG>{100, 2593})) << "nobody reads the pipe";
    // The reading end is opened non-blocking too; a plain open would wait for a writer and hang
    // the test.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // With a reader present the same open succeeds and no message is expected.
    EXPECT_EQ(Check(Path("pipe.nc")), (std::pair<LONG, LONG>{0, 0})) << "a reader is waiting";
    ::close(reader);
}

TEST_F(CheckOutputFileWritableTest, PassesOnAnUnpackingFailure) {
    auto array = Parameters({{Text(u"in")}});
    auto messages = Create<IGPMessages>(CLSID_GPMessages);
    // Index 3 lies beyond the single parameter. Here the return value does carry the failure,
    // unlike the case of an unwritable file, which is reported as a message.
    EXPECT_TRUE(FAILED(CheckOutputFileWritable(array.Get(), 3, environment.Get(), messages.Get())));
    EXPECT_TRUE(FAILED(CheckOutputFileWritable(nullptr, 0, environment.Get(), messages.Get())));
}

}  // namespace

// The internal validation: one case per rule, each a one-parameter tool checked against its expected message.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/gp/GPMessageCatalogue.h"
#include "platform/gp/IGPEnvironment.h"
#include "platform/gp/IGPListValue.h"
#include "platform/gp/IGPUtilities.h"
#include "tests/gp/GPTestSupport.h"

namespace {

// The fixed LONG type lets these names initialise the LONG members of a table row in braces, where
// a narrowing conversion would not compile.
enum : LONG { In = GPParameterDirectionInput, Out = GPParameterDirectionOutput };
enum : LONG {
    Required = GPParameterTypeRequired,
    Optional = GPParameterTypeOptional,
    Derived = GPParameterTypeDerived
};

// Returns the domain as an IGPDomain, the form in which a parameter takes it. The query yields the
// same object, so the extensions added through the narrower interface come along.
ComPtr<IGPDomain> Extensions(std::initializer_list<const char16_t*> extensions) {
    auto domain = Make<IFileExtensionDomain>(CLSID_FileExtensionDomain);
    for (auto* e : extensions) domain->AddExtension(e);
    return ComPtr<IGPDomain>::QueryFrom(domain);
}

// Each code serves as both value and name. An empty list gives a domain that exists but holds no
// codes, which the table tests apart from having no domain.
ComPtr<IGPDomain> Codes(std::initializer_list<const char16_t*> codes) {
    auto domain = Make<ICodedValueDomain>(CLSID_CodedValueDomain);
    for (auto* c : codes) domain->AddStringCode(c, c);
    return ComPtr<IGPDomain>::QueryFrom(domain);
}

// The list type has to know its member type before a value is made from text, because the member
// type decides what each entry of a text such as "a;B" becomes.
ComPtr<IGPDataType> ListOf(const CLSID& member) {
    auto type = Make<IMultiValueDataType>(CLSID_MultiValueDataType);
    type->PutMemberDataType(Make<IGPDataType>(member).Get());
    return ComPtr<IGPDataType>::QueryFrom(type);
}

// One row of the table: how the parameter is declared, what it holds, and the outcome. A null
// domain means that the parameter has none, and the type serves both the declaration and the
// value, so no row can fail for a wrong type.
struct Case {
    const char* name;
    LONG direction;
    LONG kind;
    ComPtr<IGPDataType> type;
    std::string text;  // "{dir}" stands for the test folder
    ComPtr<IGPDomain> domain;
    bool overwrite;
    LONG expected;  // message number; 0 for an empty message
};

// Works on a copy, so the row keeps its marker.
std::string Expand(std::string text, const std::string& folder) {
    // Replaces one marker per round, 5 being the length of "{dir}"; the row with
    // "{dir}/in.nc;{dir}/no.nc" takes two rounds. The search starts from the front each time, so
    // the folder's own path must not contain the marker, or the loop would never end.
    for (size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, folder);
    return text;
}

TEST(InternalValidate, RulesTable) {
    TempFolder folder;
    // Only in.nc and out.nc exist. The other names in the table, such as none.nc, no.nc and
    // new.nc, must stay uncreated for their rows to hold.
    folder.File("in.nc");
    folder.File("out.nc");
    // A function and not a shared object, so that each row that uses it gets a data type of its
    // own.
    auto file = [] { return Make<IGPDataType>(CLSID_FileDataType); };
    auto text = [] { return Make<IGPDataType>(CLSID_StringDataType); };
    // Many rows come in pairs that differ in one point, so a changed verdict has one cause. For
    // example, out.nc gives GPMsgOutputExists without overwriting and 0 with it. The file in.nc
    // exists, so only the domain can refuse it when "txt" is asked for. The last row allows
    // overwriting, so only the missing folder is left to complain about.
    const Case cases[] = {
        {"required and empty", In, Required, text(), "", nullptr, false, GPMsgValueRequired},
        {"optional and empty", In, Optional, text(), "", Codes({u"A"}), false, 0},
        {"derived output is never required", Out, Derived, file(), "", nullptr, false, 0},
        {"code of the domain, any case", In, Required, text(), "by_index", Codes({u"BY_INDEX", u"BY_VALUE"}),
         false, 0},
        {"not a code", In, Required, text(), "BY_NAME", Codes({u"BY_INDEX", u"BY_VALUE"}), false,
         GPMsgNotInDomain},
        {"no codes to judge by: the tool reports why there are none", In, Required, text(), "lon", Codes({}),
         false, 0},
        {"input file exists", In, Required, file(), "{dir}/in.nc", Extensions({u"nc", u"nc4"}), false, 0},
        {"input file missing", In, Required, file(), "{dir}/none.nc", Extensions({u"nc"}), false,
         GPMsgDoesNotExist},
        {"input file of another extension", In, Required, file(), "{dir}/in.nc", Extensions({u"txt"}), false,
         GPMsgBadExtension},
        {"a folder is no input file", In, Required, file(), "{dir}", nullptr, false, GPMsgIsFolder},
        {"input folder exists", In, Required, Make<IGPDataType>(CLSID_FolderDataType), "{dir}", nullptr,
         false, 0},
        {"a file is no input folder", In, Required, Make<IGPDataType>(CLSID_FolderDataType), "{dir}/in.nc",
         nullptr, false, GPMsgIsNotFolder},
        {"memory workspace", In, Required, Make<IGPDataType>(CLSID_WorkspaceDataType), "in_memory", nullptr,
         false, 0},
        {"every entry of a list exists", In, Required, ListOf(CLSID_FileDataType), "{dir}/in.nc;{dir}/no.nc",
         nullptr, false, GPMsgDoesNotExist},
        {"entries of a list in the domain", In, Optional, ListOf(CLSID_StringDataType), "a;B",
         Codes({u"a", u"b"}), false, 0},
        {"entry of a list outside the domain", In, Optional, ListOf(CLSID_StringDataType), "a;c",
         Codes({u"a", u"b"}), false, GPMsgNotInDomain},
        {"new output", Out, Required, file(), "{dir}/new.nc", nullptr, false, 0},
        {"existing output without overwrite", Out, Required, file(), "{dir}/out.nc", nullptr, false,
         GPMsgOutputExists},
        {"existing output with overwrite", Out, Required, file(), "{dir}/out.nc", nullptr, true, 0},
        {"output in a missing folder", Out, Required, file(), "{dir}/no/out.nc", nullptr, true,
         GPMsgNoOutputFolder},
    };
    auto utilities = Make<IGPUtilities>(CLSID_GPUtilities);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IGPValue> value = ValueFromText(c.type.Get(), U16(Expand(c.text, folder.Path())));
        auto parameter = MakeParameter(u"p", c.direction, c.kind, c.type, value, c.domain);
        // A new environment for each row keeps the overwrite setting of one row from reaching the
        // next.
        auto environment = Make<IGPEnvironmentManager>(CLSID_GPEnvironmentManager);
        environment->PutOverwriteOutputs(c.overwrite ? VARIANT_TRUE : VARIANT_FALSE);
        ComPtr<IGPMessages> messages;
        // S_OK is expected for the bad rows too, since a rule that is broken is a finding and not
        // a failed call. The check is fatal because the lines below use the list.
        ASSERT_EQ(utilities->InternalValidate(nullptr, ArrayOf({parameter.Get()}).Get(), VARIANT_FALSE, 1,
                                              environment.Get(), messages.Put()),
                  S_OK);
        LONG count = 0;
        messages->GetCount(&count);
        // One parameter gives one message, even when nothing is wrong: an empty message keeps the
        // place, so that message indexes match parameter indexes.
        EXPECT_EQ(count, 1);
        auto message = ParameterMessage(messages.Get(), 0);
        EXPECT_EQ(NumberOf(message.Get()), c.expected);
        // Each finding in this table is an error: any number other than 0 goes with level 100, and
        // an empty message has level 0.
        EXPECT_EQ(LevelOf(message.Get()), c.expected ? 100 : 0);
    }
}

TEST(InternalValidate, WrongDataTypeIsAnError) {
    // Declares a long but holds a string value. The text "7" would read well as a long, so this
    // shows that the rule goes by the type of the value and not by whether its text could be
    // converted.
    auto parameter = MakeParameter(u"p", In, Required, Make<IGPDataType>(CLSID_LongDataType),
                                   ValueFromText(Make<IGPDataType>(CLSID_StringDataType).Get(), u"7"));
    auto utilities = Make<IGPUtilities>(CLSID_GPUtilities);
    ComPtr<IGPMessages> messages;
    utilities->InternalValidate(nullptr, ArrayOf({parameter.Get()}).Get(), VARIANT_FALSE, 1, nullptr,
                                messages.Put());
    EXPECT_EQ(NumberOf(ParameterMessage(messages.Get(), 0).Get()), GPMsgWrongType);
}

TEST(InternalValidate, InputLayerMayBeAMapName) {
    auto type = Make<IGPDataType>(CLSID_RasterLayerDataType);
    auto parameter = MakeParameter(u"in_layer", In, Required, type, ValueFromText(type.Get(), u"sst_Layer"));
    auto environment = Make<IGPEnvironmentManager>(CLSID_GPEnvironmentManager);
    auto utilities = Make<IGPUtilities>(CLSID_GPUtilities);
    // Both runs use this array and this environment. The only change between them is the added
    // name, so it alone explains the new verdict.
    auto values = ArrayOf({parameter.Get()});
    ComPtr<IGPMessages> messages;
    utilities->InternalValidate(nullptr, values.Get(), VARIANT_FALSE, 1, environment.Get(), messages.Put());
    EXPECT_EQ(NumberOf(ParameterMessage(messages.Get(), 0).Get()), GPMsgDoesNotExist);
    // Differs from the value "sst_Layer" in case only, so the names of the map have to be compared
    // without regard to it.
    ComPtr<IGPEnvironmentNames>::QueryFrom(environment)->AddName(u"SST_layer");
    utilities->InternalValidate(nullptr, values.Get(), VARIANT_FALSE, 1, environment.Get(), messages.Put());
    EXPECT_EQ(NumberOf(ParameterMessage(messages.Get(), 0).Get()), 0);
}

TEST(InternalValidate, DeclarationsComeFromTheParameterInfo) {
    // The host's copy says optional; the tool's own declaration says required.
    auto type = Make<IGPDataType>(CLSID_StringDataType);
    auto declared = MakeParameter(u"p", In, Required, type);
    auto given = MakeParameter(u"p", In, Optional, type);
    auto utilities = Make<IGPUtilities>(CLSID_GPUtilities);
    ComPtr<IGPMessages> messages;
    // Both parameters are empty, so the declaration alone decides. Judged by the given copy the
    // result would be 0, as for the optional and empty row of the table.
    utilities->InternalValidate(ArrayOf({declared.Get()}).Get(), ArrayOf({given.Get()}).Get(), VARIANT_FALSE,
                                1, nullptr, messages.Put());
    EXPECT_EQ(NumberOf(ParameterMessage(messages.Get(), 0).Get()), GPMsgValueRequired);
}

TEST(InternalValidate, EmptyParameterTakesItsDefaultEnvironmentWhenUpdating) {
    TempFolder folder;
    auto type = Make<IGPDataType>(CLSID_WorkspaceDataType);
    auto parameter = MakeParameter(u"target_workspace", In, Required, type);
    // Written in lower case here and as "Workspace" when the environment is set, so the two must
    // be matched without regard to case.
    parameter->PutDefaultEnvironment(u"workspace");
    auto environment = Make<IGPEnvironmentManager>(CLSID_GPEnvironmentManager);
    ASSERT_EQ(environment->PutEnvironmentText(u"Workspace", U16(folder.Path()).c_str()), S_OK);
    auto utilities = Make<IGPUtilities>(CLSID_GPUtilities);
    ComPtr<IGPMessages> messages;
    auto values = ArrayOf({parameter.Get()});
    // With the updating flag off the environment is not used to fill the gap, and the empty
    // parameter remains an error.
    utilities->InternalValidate(nullptr, values.Get(), VARIANT_FALSE, 1, environment.Get(), messages.Put());
    EXPECT_EQ(NumberOf(ParameterMessage(messages.Get(), 0).Get()), GPMsgValueRequired);
    // With the flag on, the text of the environment becomes the value before the required rule is
    // applied. The folder exists, so the workspace then passes the other rules as well.
    utilities->InternalValidate(nullptr, values.Get(), VARIANT_TRUE, 1, environment.Get(), messages.Put());
    EXPECT_EQ(NumberOf(ParameterMessage(messages.Get(), 0).Get()), 0);
    ComPtr<IGPValue> value;
    // Reads the value from the caller's own parameter: an updating validation writes into the
    // objects it was given, not into copies.
    ComPtr<IGPParameter>::QueryFrom(parameter)->GetValue(value.Put());
    EXPECT_EQ(TextOf(value.Get()), U16(folder.Path()));
    // Starts as false, so the true expected below must have been set on the parameter.
    VARIANT_BOOL validated = VARIANT_FALSE;
    ComPtr<IGPParameterState>::QueryFrom(parameter)->GetValidated(&validated);
    EXPECT_EQ(validated, VARIANT_TRUE);
}

TEST(InternalValidate, BrokenArguments) {
    auto utilities = Make<IGPUtilities>(CLSID_GPUtilities);
    ComPtr<IGPMessages> messages;
    // The array of values is required, while the declarations and the environment may be null, as
    // other tests in these files pass them.
    EXPECT_EQ(utilities->InternalValidate(nullptr, nullptr, VARIANT_FALSE, 1, nullptr, messages.Put()),
              E_POINTER);
    // The missing place for the list is the error here, not the empty array.
    EXPECT_EQ(utilities->InternalValidate(nullptr, ArrayOf({}).Get(), VARIANT_FALSE, 1, nullptr, nullptr),
              E_POINTER);
    // An element that is no parameter gets an error of its own, and the others are still checked.
    auto type = Make<IGPDataType>(CLSID_StringDataType);
    auto parameter = MakeParameter(u"p", In, Required, type);
    // An element of the wrong kind does not make the call fail. The data type stands at index 0
    // and the parameter at index 1, and the messages are expected at those same positions, so a
    // bad element must not shift the ones after it.
    ASSERT_EQ(utilities->InternalValidate(nullptr, ArrayOf({type.Get(), parameter.Get()}).Get(),
                                          VARIANT_FALSE, 1, nullptr, messages.Put()),
              S_OK);
    EXPECT_EQ(LevelOf(ParameterMessage(messages.Get(), 0).Get()), 100);
    EXPECT_EQ(NumberOf(ParameterMessage(messages.Get(), 1).Get()), GPMsgValueRequired);
}

}  // namespace

namespace {

// "Input files or folders": a list of folder-or-file entries whose files must end in ".nc".
TEST(InternalValidate, ListOfFilesOrFolders) {
    TempFolder folder;
    const std::string nc = folder.File("a.nc");
    const std::string txt = folder.File("a.txt");
    // The types nest: a list whose entries are of a composite type, which accepts either a folder
    // or a file. That lets one list mix the two.
    auto member = Make<ICompositeDataType>(CLSID_CompositeDataType);
    member->AddDataType(Make<IGPDataType>(CLSID_FolderDataType).Get());
    member->AddDataType(Make<IGPDataType>(CLSID_FileDataType).Get());
    auto list = Make<IMultiValueDataType>(CLSID_MultiValueDataType);
    list->PutMemberDataType(ComPtr<IGPDataType>::QueryFrom(member).Get());
    auto type = ComPtr<IGPDataType>::QueryFrom(list);
    auto domain = Make<ICompositeDomain>(CLSID_CompositeDomain);
    // The extension rule sits inside a composite domain, so it has to reach the list's entries
    // through two layers, and it must still leave folder entries alone.
    domain->AddDomain(Extensions({u"nc"}).Get());

    auto utilities = Make<IGPUtilities>(CLSID_GPUtilities);
    struct Case {
        std::string text;
        LONG expected;
    };
    // The folder with a.nc passes. In the second text a.nc is fine but a.txt breaks the extension
    // rule, so one bad entry spoils the list. In the third, "none" is neither a folder nor a file,
    // and the good entry after it does not make up for that.
    for (const Case& c : {Case{folder.Path() + ";" + nc, 0}, Case{nc + ";" + txt, GPMsgBadExtension},
                          Case{folder.Path("none") + ";" + nc, GPMsgDoesNotExist}}) {
        SCOPED_TRACE(c.text);
        auto parameter =
            MakeParameter(u"in_files_or_folders", In, Required, type, ValueFromText(type.Get(), U16(c.text)),
                          ComPtr<IGPDomain>::QueryFrom(domain));
        ComPtr<IGPMessages> messages;
        utilities->InternalValidate(nullptr, ArrayOf({parameter.Get()}).Get(), VARIANT_FALSE, 1, nullptr,
                                    messages.Put());
        EXPECT_EQ(NumberOf(ParameterMessage(messages.Get(), 0).Get()), c.expected);
    }
}

}  // namespace

namespace {

// A file at the end of a chain of folders whose whole path is longer than the system takes (PATH_MAX); made
// and removed folder by folder, relative to each other.
class DeepFile {
  public:
    explicit DeepFile(const std::string& top) : path_(top) {
        // Entry 0 is the folder handed in, which this class opens but does not own.
        folders_.push_back(open(top.c_str(), O_RDONLY | O_DIRECTORY));
        // A name of 200 characters stays below the usual limit of 255 for a single name, so only
        // the length of the whole path is at fault.
        const std::string name(200, 'd');
        // Linux takes paths up to 4096 bytes, and 4200 is safely beyond that. Each round adds 201
        // characters, a slash and the name: from a top path of 40 characters, 20 rounds give 4060,
        // which is still too short, and the 21st gives 4261 and ends the loop. A folder that could
        // not be opened ends it too.
        while (path_.size() <= 4200 && folders_.back() >= 0) {
            // Works relative to the open parent, because the full path would itself be refused
            // once it grew past the limit.
            mkdirat(folders_.back(), name.c_str(), 0755);
            folders_.push_back(openat(folders_.back(), name.c_str(), O_RDONLY | O_DIRECTORY));
            path_ += "/" + name;
        }
        // Creates an empty file and closes it at once. The file has to exist, so that the length
        // of its path is the only obstacle.
        if (folders_.back() >= 0) close(openat(folders_.back(), "in.nc", O_WRONLY | O_CREAT, 0644));
        path_ += "/in.nc";
    }
    // Takes the chain down with the same descriptors, as a call with the full path would fail. The
    // name has to be the one the constructor used.
    ~DeepFile() {
        const std::string name(200, 'd');
        // The file goes first, because a folder can be removed only when it is empty.
        if (folders_.back() >= 0) unlinkat(folders_.back(), "in.nc", 0);
        // Runs from the deepest folder up: it closes a folder and then removes it by name from its
        // parent. Each folder is empty by then, since the round before removed its child. Index 0
        // is left out of the loop because the top folder is not this object's to delete; only its
        // descriptor is closed afterwards.
        for (size_t i = folders_.size() - 1; i > 0; --i) {
            if (folders_[i] >= 0) close(folders_[i]);
            if (folders_[i - 1] >= 0) unlinkat(folders_[i - 1], name.c_str(), AT_REMOVEDIR);
        }
        if (folders_[0] >= 0) close(folders_[0]);
    }
    // Good for handing to the code under test; no call of this class uses the whole path, which
    // the system would not accept.
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    // One open descriptor per level, with the top folder at index 0. Only the last entry can be
    // negative, because a failed open ends the loop that fills the list.
    std::vector<int> folders_;
};

}  // namespace

// An input the system cannot look at is reported with the system's reason, and one that is no regular file
// (it could block the run for ever) as such; neither as "does not exist".
TEST(InternalValidate, UnusableInputsSayWhy) {
    TempFolder folder;
    // The two links name each other, and a relative target is looked up in the folder of the link.
    // Following either one never arrives at a file.
    ASSERT_EQ(symlink("loop_b.nc", folder.Path("loop_a.nc").c_str()), 0);
    ASSERT_EQ(symlink("loop_a.nc", folder.Path("loop_b.nc").c_str()), 0);
    ASSERT_EQ(mkfifo(folder.Path("x.nc").c_str(), 0644), 0);
    std::filesystem::create_directory(folder.Path("locked"));
    folder.File("locked/in.nc");
    // Comes after the file was created, since nothing can be put into the folder once its
    // permissions are gone. The file exists, yet a plain user cannot look at it, which must not be
    // reported as missing.
    std::filesystem::permissions(folder.Path("locked"), std::filesystem::perms::none);
    // Declared after the temporary folder and therefore destroyed before it, so the overlong chain
    // is gone when TempFolder clears the rest.
    const DeepFile deep(folder.Path());
    struct Unusable {
        const char* name;
        std::string path;
        LONG expected;
        // A fragment that the description must contain. For the inputs that cannot be reached it
        // is the system's own English error text, so these rows depend on the wording of the C
        // library.
        const char* says;
        bool asRoot;  // false: root passes the check
    };
    const Unusable cases[] = {
        {"a path over the system's limit", deep.Path(), GPMsgCannotReach, "File name too long", true},
        {"a symbolic link loop", folder.Path("loop_a.nc"), GPMsgCannotReach,
         "Too many levels of symbolic links", true},
        {"a folder without search permission", folder.Path("locked/in.nc"), GPMsgCannotReach,
         "Permission denied", false},
        {"a FIFO", folder.Path("x.nc"), GPMsgNotRegularFile, "not a regular file but a FIFO", true},
        {"a character device", "/dev/null", GPMsgNotRegularFile, "not a regular file but a character device",
         true},
    };
    auto utilities = Make<IGPUtilities>(CLSID_GPUtilities);
    for (const Unusable& c : cases) {
        SCOPED_TRACE(c.name);
        // The kernel judges access by the effective user, so that is the one asked for. As root
        // the locked file would be reachable, and its row would have nothing to report.
        if (!c.asRoot && geteuid() == 0) continue;
        auto type = Make<IGPDataType>(CLSID_FileDataType);
        auto parameter =
            MakeParameter(u"p", In, Required, type, ValueFromText(type.Get(), U16(c.path)), nullptr);
        ComPtr<IGPMessages> messages;
        ASSERT_EQ(utilities->InternalValidate(nullptr, ArrayOf({parameter.Get()}).Get(), VARIANT_FALSE, 1,
                                              nullptr, messages.Put()),
                  S_OK);
        auto message = ParameterMessage(messages.Get(), 0);
        EXPECT_EQ(NumberOf(message.Get()), c.expected);
        BString text;
        // Without a message the text stays empty, and the checks below fail instead of using a
        // null pointer.
        if (message) message->GetDescription(&text);
        EXPECT_NE(text.Utf8().find(c.says), std::string::npos) << text.Utf8();
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the description begins with the path.
        EXPECT_EQ(text.Utf8().rfind(c.path, 0), 0u) << text.Utf8();
    }
    // Has to happen before the temporary folder is destroyed: remove_all throws when it may not
    // enter a folder, and an exception that leaves a destructor ends the program.
    std::filesystem::permissions(folder.Path("locked"), std::filesystem::perms::owner_all);
}

/*
 * Checks that TextFileWriter keeps its output away from the target name until Commit(), and what
 * then becomes of the target's content, mode and links. The tests write into a ScratchFolder and
 * often compare its whole listing, so that a leftover temporary file is noticed as well as a wrong
 * result.
 */
#include "module/describe/TextFileWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/describe/TestFiles.h"

// The text covers UTF-8 sequences of one to four bytes; U+1F321 is a surrogate pair in UTF-16 and
// must come out as the four bytes f0 9f 8c a1.
TEST(TextFileWriter, WritesUtf8WithLineFeedsOnlyWhenCommitted) {
    ScratchFolder folder;
    const std::string path = folder.File("out.txt");
    {
        TextFileWriter out(path);
        out.Write(u"Temp\u00e9rature \u6e29\u5ea6 \U0001F321")
            .EndLine()
            .Tabs(2)
            .WriteUtf8("caf\xc3\xa9")
            .EndLine();
        EXPECT_FALSE(std::filesystem::exists(path));
        out.Commit();
    }
    EXPECT_EQ(ReadWholeFile(path),
              "Temp\xc3\xa9rature \xe6\xb8\xa9\xe5\xba\xa6 \xf0\x9f\x8c\xa1\n\t\tcaf\xc3\xa9\n");
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"out.txt"});
}

TEST(TextFileWriter, LeavesNothingBehindWithoutCommit) {
    ScratchFolder folder;
    {
        // Leaving the block destroys the writer without a Commit(), and the destructor has to
        // remove what was already written.
        TextFileWriter out(folder.File("out.md"));
        out.Write(std::u16string(200000, u'x'));  // more than one buffer's worth reaches the temporary file
    }
    EXPECT_TRUE(folder.Entries().empty());
}

TEST(TextFileWriter, ReplacesAnExistingFileOnlyOnCommit) {
    ScratchFolder folder;
    const std::string path = folder.File("out.cdl");
    { std::ofstream(path) << "old"; }
    {
        TextFileWriter out(path);
        out.Write(u"new");
        EXPECT_EQ(ReadWholeFile(path), "old");
    }
    EXPECT_EQ(ReadWholeFile(path), "old");
    // This writer is still alive when the file is read, so Commit() itself must have flushed the
    // text and replaced the file.
    TextFileWriter out(path);
    out.Write(u"new");
    out.Commit();
    EXPECT_EQ(ReadWholeFile(path), "new");
}

TEST(TextFileWriter, CreatesFilesWithTheUsualPermissions) {
    ScratchFolder folder;
    // The umask belongs to the whole process, so it is fixed for a known result, 0666 without 022
    // = 0644, and put back afterwards. A file left private to its owner (0600) would fail the
    // check.
    const mode_t mask = ::umask(022);
    TextFileWriter out(folder.File("out.txt"));
    out.Commit();
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat(folder.File("out.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(TextFileWriter, FailsWithTheFileNameAndTheReason) {
    ScratchFolder folder;
    struct Case {
        std::string path;
        std::string reason;
    };
    std::filesystem::create_directories(folder.Path() / "locked");
    std::filesystem::create_directories(folder.Path() / "taken.md");
    // Without write permission no entry can be created in the folder, while its listing can still
    // be read for the check at the end.
    std::filesystem::permissions(folder.Path() / "locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::vector<Case> cases = {
        {folder.File("missing/out.md"), "No such file or directory"},
        {folder.File("folder/"), "Is a directory"},
        {folder.File("taken.md"), "Is a directory"},
    };
    // Root is not held back by permission bits, so this case would not fail for it.
    if (::geteuid() != 0) cases.push_back({folder.File("locked/out.md"), "Permission denied"});
    for (const auto& c : cases) {
        try {
            // Opening, writing and committing share one try block: the test leaves open which step
            // fails, as long as the exception names the path as given and the system's reason.
            TextFileWriter out(c.path);
            out.Write(u"text");
            out.Commit();
            ADD_FAILURE() << "no failure for " << c.path;
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.path), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
    // The failed writers may leave no temporary files, nor create the "missing" and "folder"
    // directories on the way.
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"locked", "taken.md"}));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path() / "locked"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path() / "taken.md"));
}

TEST(TextFileWriter, AcceptsAnyNameTheFolderAccepts) {
    ScratchFolder folder;
    // The name has 243 + 4 = 247 bytes. With the usual limit of 255, a temporary name made by
    // adding more than 8 bytes to it would be refused.
    const std::string path = folder.File(std::string(243, 'n') + ".cdl");
    TextFileWriter out(path);
    out.Write(u"text");
    out.Commit();
    EXPECT_EQ(ReadWholeFile(path), "text");
    EXPECT_EQ(folder.Entries().size(), 1u);
}

TEST(TextFileWriter, ReplacingKeepsTheModeAndFollowsSymbolicLinks) {
    ScratchFolder folder;
    const std::string real = folder.File("real.md");
    { std::ofstream(real) << "old"; }
    // 0640 differs from the 0644 a new file gets under the common umask, so the last check shows
    // that the mode was carried over.
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    // The link's target is relative, so it has to be resolved from the link's folder and not from
    // the working directory.
    std::filesystem::create_symlink("real.md", folder.Path() / "link.md");
    {
        TextFileWriter out(folder.File("link.md"));
        out.Write(u"new");
        out.Commit();
    }
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() / "link.md"));
    EXPECT_EQ(ReadWholeFile(real), "new");
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"link.md", "real.md"}));
}

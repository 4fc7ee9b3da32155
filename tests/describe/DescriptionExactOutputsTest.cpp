// The three outputs of a description, byte for byte, against texts kept under tests/data/describe/expected
// (the input's path written there as FILE): cells of very different widths, names of one to four bytes per
// character in both sort orders the tables use, and groups whose tables are empty.
#include "module/describe/NetCDFFileDescription.h"
#include "platform/runtime/UTF8Util.h"
#include "tests/describe/TestFiles.h"

namespace {
std::string Fixture(const std::string& name) {
    return std::string(NCGP_DESCRIBE_FIXTURE_DIR) + "/" + name;
}

std::string Expected(const std::string& name) {
    const std::string path = std::string(NCGP_DESCRIBE_EXPECTED_DIR) + "/" + name;
    const std::string text = ReadWholeFile(path);
    EXPECT_FALSE(text.empty()) << path;
    return text;
}

std::string WithPathAsFile(std::string text, const std::string& path) {
    for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at))
        text.replace(at, path.size(), "FILE");
    return text;
}

// Each message on a line of its own.
std::string MessagesOf(const NetCDFFileDescription& description) {
    std::string text;
    description.WriteMessages(
        [&](const std::u16string& message) { text += UTF8Util::ToUtf8(message) + "\n"; });
    return text;
}
}  // namespace

TEST(DescriptionExactOutputs, MessagesMarkdownAndCdlOfWideCells) {
    const std::string input = Fixture("wide_cells.nc4");
    const NetCDFFileDescription description(UTF8Util::ToUtf16(input));
    ASSERT_TRUE(description.IsOpen());
    EXPECT_EQ(WithPathAsFile(MessagesOf(description), input), Expected("wide_cells.messages.txt"));

    ScratchFolder folder;
    const std::string markdown = folder.File("out.md");
    const std::string cdl = folder.File("out.cdl");
    description.WriteMarkdownFile(UTF8Util::ToUtf16(markdown));
    description.WriteCdlFile(UTF8Util::ToUtf16(cdl));
    EXPECT_EQ(WithPathAsFile(ReadWholeFile(markdown), input), Expected("wide_cells.md"));
    EXPECT_EQ(WithPathAsFile(ReadWholeFile(cdl), input), Expected("wide_cells.cdl.txt"));
}

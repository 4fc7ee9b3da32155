/*
 * Collects text as UTF-8 in a buffer and hands it to the file in pieces of at least 64 KiB, the
 * rest at Commit. A failed file call throws through Fail.
 */
#include "module/describe/TextFileWriter.h"

#include <stdexcept>

#include "platform/runtime/UTF8Util.h"

namespace {
constexpr std::size_t kFlushSize = 1 << 16;
}  // namespace

TextFileWriter::TextFileWriter(std::string targetPath, const std::vector<std::string>& inputs) {
    if (!file_.Open(targetPath, inputs)) Fail();
}

TextFileWriter& TextFileWriter::Write(std::u16string_view text) {
    UTF8Util::AppendUtf8(buffer_, text);
    if (buffer_.size() >= kFlushSize) Flush();
    return *this;
}

TextFileWriter& TextFileWriter::WriteUtf8(std::string_view text) {
    buffer_ += text;
    if (buffer_.size() >= kFlushSize) Flush();
    return *this;
}

TextFileWriter& TextFileWriter::EndLine() {
    return WriteUtf8("\n");
}

TextFileWriter& TextFileWriter::Tabs(int count) {
    // No size test here: tabs wait for the next write or Commit. A count of zero or less adds
    // nothing.
    if (count > 0) buffer_.append(static_cast<std::size_t>(count), '\t');
    return *this;
}

void TextFileWriter::Flush() {
    if (!file_.Write(buffer_)) Fail();
    buffer_.clear();
}

void TextFileWriter::Commit() {
    // What is still buffered must reach the temporary file before it replaces the target.
    Flush();
    if (!file_.Commit()) Fail();
}

void TextFileWriter::Fail() const {
    throw std::runtime_error(file_.Error());
}

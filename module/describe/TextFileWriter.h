#pragma once
// Writes a UTF-8 text file with LF line ends through a ReplacingFileWriter: the target is replaced only by
// Commit, so that a run that fails part-way leaves no half-written file, and a writer destroyed without
// Commit removes its temporary file. Every failure throws std::runtime_error whose text names the target file
// and the reason.

#include <string>
#include <string_view>
#include <vector>

#include "platform/com/ReplacingFileWriter.h"

class TextFileWriter {
  public:
    // targetPath is UTF-8; inputs are the files the run reads, which the target must not be. Creates the
    // temporary file at once.
    explicit TextFileWriter(std::string targetPath, const std::vector<std::string>& inputs = {});
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    // Wide text, converted to UTF-8.
    TextFileWriter& Write(std::u16string_view text);
    // Text that is UTF-8 already (names read from a file, for instance), written byte for byte.
    TextFileWriter& WriteUtf8(std::string_view text);
    TextFileWriter& EndLine();
    TextFileWriter& Tabs(int count);

    // Writes what is buffered, closes the file and puts it in place of the target.
    void Commit();

    const std::string& TargetPath() const { return file_.Target(); }

  private:
    void Flush();
    [[noreturn]] void Fail() const;

    ReplacingFileWriter file_;
    std::string buffer_;
};

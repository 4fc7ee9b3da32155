#pragma once
// Writes a UTF-8 text file with LF line ends. The text goes to a temporary file beside the target and is
// renamed onto the target only by Commit, so that a run that fails part-way leaves no half-written file: a
// writer destroyed without Commit removes its temporary file. A target that is a symbolic link has the file
// it points to replaced, and a replaced file keeps its mode. Every failure throws std::runtime_error whose
// text names the target file and the reason.

#include <string>
#include <string_view>

class TextFileWriter {
  public:
    // targetPath is UTF-8. Creates the temporary file at once.
    explicit TextFileWriter(std::string targetPath);
    ~TextFileWriter();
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

    const std::string& TargetPath() const { return target_; }

  private:
    void CreateTemporary();
    void Flush();
    [[noreturn]] void Fail(std::string_view what, int error) const;
    void Discard() noexcept;

    std::string target_;
    // The file that is replaced: the target, or where its symbolic links lead.
    std::string destination_;
    std::string temporary_;
    std::string buffer_;
    int fd_ = -1;
};

#pragma once
// The description of one NetCDF file: its groups, and per group its dimensions, variables and attributes, as
// table messages, a markdown file or a CDL-like text file. The file is opened read-only when the description
// is made and closed when it is destroyed; each output reads what it shows from the file at that moment,
// group by group, rebuilding the tables for every group.
//
// A file that cannot be opened gives an empty description whose OpenError says why. NetCDF errors while an
// output is made are thrown (netCDF::exceptions::NcException), and so are failures to create or write a
// description file (std::runtime_error); a description file is put in place only once it is complete.

#include <cstdint>
#include <functional>
#include <memory>
#include <netcdf>
#include <string>

#include "module/describe/ReportTable.h"

class TextFileWriter;

class NetCDFFileDescription {
  public:
    // path: the input file, as the user gave it.
    explicit NetCDFFileDescription(std::u16string path);

    bool IsOpen() const { return file_ != nullptr; }
    // Why the file could not be opened; empty when it is open.
    const std::u16string& OpenError() const { return openError_; }
    // Groups of the file, the root included; 0 when the file is not open.
    std::int64_t GroupCount() const { return groupCount_; }

    // Removes the columns of the dimensions, variables and global attributes tables.
    void ClearTables();

    // Called by each output as it goes through the file's variables, with the number done and the total
    // (every variable of every group); false stops the output by throwing DescriptionCancelled, and a
    // description file is then not put in place.
    using ProgressCheck = std::function<bool(std::int64_t done, std::int64_t total)>;
    void SetProgressCheck(ProgressCheck check) { progressCheck_ = std::move(check); }

    // Receives the text of each table message in turn.
    using MessageSink = std::function<void(const std::u16string& text)>;
    // The file title, then (for an open file) the groups table when there is more than the root group, and
    // per group its title (not for the root) and its non-empty tables.
    void WriteMessages(const MessageSink& addMessage);
    // Nothing is written for an empty path or a file that is not open.
    void WriteMarkdownFile(const std::u16string& path);
    void WriteCdlFile(const std::u16string& path);

  private:
    // Starts an output's count of variables, or moves it on by `variables`.
    void StartProgress() const;
    void Advance(std::int64_t variables) const;
    void BuildGroupTables(const netCDF::NcGroup& group);
    bool GroupTablesHaveRows() const;
    void AddGroupMessages(const std::u16string& fullName, const MessageSink& addMessage) const;
    void WriteMarkdownGroup(TextFileWriter& out, const std::u16string& fullName) const;
    void WriteCdlGroup(TextFileWriter& out, const netCDF::NcGroup& group, int depth) const;
    void WriteCdlDimensions(TextFileWriter& out, const netCDF::NcGroup& group, int level) const;
    void WriteCdlVariables(TextFileWriter& out, const netCDF::NcGroup& group, int level) const;
    void WriteCdlGlobalAttributes(TextFileWriter& out, const netCDF::NcGroup& group, int level) const;

    std::u16string path_;
    ReportTable dimensions_{u"Dimensions"};
    ReportTable variables_{u"Variables"};
    ReportTable globalAttributes_{u"Global Attributes"};
    ReportTable groups_{u"Groups"};
    std::shared_ptr<netCDF::NcFile> file_;
    std::int64_t groupCount_ = 0;
    std::int64_t variableCount_ = 0;
    mutable std::int64_t variablesDone_ = 0;
    ProgressCheck progressCheck_;
    std::u16string openError_;
};

// Thrown by an output of a NetCDFFileDescription whose progress check said stop.
struct DescriptionCancelled {};

// "NetCDF File: " followed by the path.
std::u16string MakeFileTitle(const std::u16string& path);

// The notice that the markdown and CDL-like files give for a space time cube.
inline constexpr char16_t kCubeNotice[] =
    u"The input netCDF file is a space time cube. The Lattice Inspector tool provides enhanced functionality "
    u"to "
    u"describe the contents of this file.";

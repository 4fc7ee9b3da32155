#pragma once
// The description of one NetCDF file: its groups, and per group its dimensions, variables and attributes, as
// table messages, a markdown file or a CDL-like text file. The file is read once, into a DescriptionModel
// (HeaderDescriptionModel for a plain classic file, else DescriptionModelReader: netcdf-cxx4 over ncio's
// open), when the description is made; every output is written from that model.
//
// A file that cannot be opened gives an empty description whose OpenError says why. NetCDF errors while the
// file is read are thrown (std::exception: netCDF::exceptions::NcException or std::runtime_error) by the
// constructor; failures to create or write a description file are thrown (std::runtime_error) by the
// writers; a description file is put in place only once it is complete.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "module/describe/DescriptionModel.h"
#include "module/describe/ReportTable.h"
#include "platform/ncio/NcHandle.h"

class TextFileWriter;

class NetCDFFileDescription {
  public:
    // path: the input file, as the user gave it. Opens it read-only, reads it and closes it.
    explicit NetCDFFileDescription(std::u16string path);
    // Reads the file that `file` holds open; path is the input as the user gave it.
    NetCDFFileDescription(std::u16string path, const ncio::NcHandle& file);

    bool IsOpen() const { return model_.has_value(); }
    // Why the file could not be opened; empty when it is open.
    const std::u16string& OpenError() const { return openError_; }
    // Groups of the file, the root included; 0 when the file is not open.
    std::int64_t GroupCount() const {
        return IsOpen() ? static_cast<std::int64_t>(model_->groups.size()) : 0;
    }

    // Called by each output as it goes through the file's variables, with the number done and the total
    // (every variable of every group); false stops the output by throwing DescriptionCancelled, and a
    // description file is then not put in place.
    using ProgressCheck = std::function<bool(std::int64_t done, std::int64_t total)>;
    void SetProgressCheck(ProgressCheck check) { progressCheck_ = std::move(check); }

    // Receives the text of each table message in turn; each text is made for its call alone and dropped when
    // the call returns, so that at most one is held beside the model.
    using MessageSink = std::function<void(const std::u16string& text)>;
    // The file title, then (for an open file) the groups table when there is more than the root group, and
    // per group its title (not for the root) and its non-empty tables.
    void WriteMessages(const MessageSink& addMessage) const;
    // Nothing is written for an empty path or a file that is not open.
    void WriteMarkdownFile(const std::u16string& path) const;
    void WriteCdlFile(const std::u16string& path) const;

  private:
    // The Dimensions, Variables and Global Attributes tables of one group, which make their cells from the
    // group as they are written.
    struct GroupTables {
        explicit GroupTables(const ModelGroup& group);
        bool HaveRows() const;
        ReportTable dimensions{u"Dimensions"};
        ReportTable variables{u"Variables"};
        ReportTable globalAttributes{u"Global Attributes"};
    };

    // From the header alone when the file is open by its header alone, else through NetCDF-C.
    static DescriptionModel ReadModel(const ncio::NcHandle& file);
    void CountVariables();
    // Starts an output's count of variables, or moves it on by `variables`.
    void StartProgress() const;
    void Advance(std::size_t variables) const;
    ReportTable GroupsTable() const;
    void AddGroupMessages(const ModelGroup& group, const MessageSink& addMessage) const;
    void WriteMarkdownGroup(TextFileWriter& out, const std::u16string& fullName) const;
    void WriteCdlGroup(TextFileWriter& out, const ModelGroup& group, int depth) const;
    void WriteCdlDimensions(TextFileWriter& out, const ModelGroup& group, int level) const;
    void WriteCdlVariables(TextFileWriter& out, const ModelGroup& group, int level) const;
    void WriteCdlGlobalAttributes(TextFileWriter& out, const ModelGroup& group, int level) const;

    std::u16string path_;
    std::optional<DescriptionModel> model_;
    std::u16string openError_;
    std::int64_t variableCount_ = 0;
    mutable std::int64_t variablesDone_ = 0;
    ProgressCheck progressCheck_;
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

#pragma once
// What a run does with the map document of --map FILE: its layer names go to the environment before
// validation, an input naming one of its layers takes that layer, and the layers a tool outputs are kept in
// it. Without --map nothing is read or kept; a run that outputs a layer says once on stderr that it was not
// kept.

#include <string>

#include "cli/ToolParameters.h"
#include "platform/gp/IGPEnvironment.h"

namespace ncgp {

class MapDocumentLink {
  public:
    explicit MapDocumentLink(std::string path) : path_(std::move(path)) {}

    bool Given() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }

    // Tells the environment the names of the kept layers; false with the reason when the document cannot
    // be read.
    bool AddNamesTo(IGPEnvironmentManager* environment, std::string* error) const;
    // Replaces the value of every input parameter of a layer or table-view type whose text names a kept
    // layer by that layer.
    bool OpenLayerInputs(const ToolParameters& parameters, std::string* error) const;
    // False, naming the parameter, when an output layer parameter names a layer the document already keeps
    // and overwriting is off: a run never replaces an existing output unless told to. A first test before
    // the run; KeepLayerOutputs judges it again when keeping.
    bool CheckOutputNames(const ToolParameters& parameters, bool overwrite, std::string* error) const;
    // Keeps the layer of every output parameter that holds one, in one locked step that judges again, under
    // the document's lock, that no kept layer of the same name is replaced unless overwriting is on. False
    // with the reason when a name is taken meanwhile or the document cannot be written.
    bool KeepLayerOutputs(const ToolParameters& parameters, bool overwrite, std::string* error) const;

  private:
    std::string path_;
};

// Whether the data type takes layers or table views of a map (a composite type when one of its members
// does).
bool IsLayerDataType(IGPDataType* type);

}  // namespace ncgp

#pragma once
// What the command-line host does with a map document (--map FILE): keep the layers that a make tool
// output, print one (`ncgp show NAME`), and hand a kept layer to a later run as a parameter value. Paths are
// UTF-8; each function loads the document afresh and writes it back atomically when it changes it. A change
// is one step under the document's FileLock, so concurrent runs keeping layers in one document serialise and
// none loses another's layer.

#include <string>
#include <string_view>
#include <vector>

#include "platform/com/IUnknown.h"

struct IGPValue;
struct LayerPicture;

namespace MapDocumentCommands {
// Adds the layer held by `output` (a layer value answering IGPLayerOutputValue, or a layer itself) to the map
// document, replacing a layer of the same name, and saves the document. S_FALSE (the document unchanged) when
// the value holds no layer; a failure with the reason in *error when the document cannot be read or written.
HRESULT KeepOutputLayer(const std::string& mapPath, IUnknown* output, std::string* error);
// Keeps the layers held by `outputs` (as KeepOutputLayer takes them; values without a layer are passed over)
// in one locked load-change-save. Without `overwrite`, a layer of the same name kept already is judged under
// the lock: the call fails with E_ACCESSDENIED, naming the layer in *error, and the document is unchanged.
// S_FALSE when no output holds a layer. `changed` holds outputs that are kept layers a run changed (a
// derived output, such as a re-sliced input): each replaces the kept layer of its name whatever `overwrite`
// says, in the same locked step.
HRESULT KeepOutputLayers(const std::string& mapPath, const std::vector<IUnknown*>& outputs, bool overwrite,
                         std::string* error, const std::vector<IUnknown*>& changed = {});
// The text `ncgp show NAME` prints: the layer's data connection, its dimensions with their selected values
// and its renderer; with asJson the layer's record as the document holds it. S_FALSE (with a message in
// *error) when the document has no layer of that name.
HRESULT ShowLayer(const std::string& mapPath, std::u16string_view name, bool asJson, std::string* text,
                  std::string* error);
// The kept layer of that name drawn through its renderer with a legend (LayerPicture). S_FALSE (with a
// message in *error) when the document has no layer of that name.
HRESULT DrawLayer(const std::string& mapPath, std::u16string_view name, LayerPicture* picture,
                  std::string* error);
// The rows a feature layer or table view shows unless asked otherwise.
inline constexpr long kShownRows = 10;
// As above; a feature layer or table view shows its fields, row count and first `rows` rows.
HRESULT ShowLayer(const std::string& mapPath, std::u16string_view name, bool asJson, long rows,
                  std::string* text, std::string* error);
// A parameter value (a raster layer value) holding the kept layer of that name, for a tool's input.
// S_FALSE and null when there is no such layer.
HRESULT OpenLayerValue(const std::string& mapPath, std::u16string_view name, IGPValue** value,
                       std::string* error);
// Tells the environment (its IGPEnvironmentNames) the names of the kept layers, so that the default output
// names a validation proposes do not take the name of a layer the map already holds. S_FALSE when the
// environment keeps no names.
HRESULT AddLayerNamesToEnvironment(const std::string& mapPath, IUnknown* environment, std::string* error);
// Adds a raster layer named `name` over a variable of a multidimensional file read through GDAL (the first
// variable of two dimensions or more when `variable` is empty), showing the first slice of every other
// dimension through the default stretch renderer, in one locked load-change-save. Without `overwrite` a kept
// layer of that name is not replaced (E_ACCESSDENIED). A failure, with the reason, when the file or the
// variable cannot be read.
HRESULT AddMultidimensionalLayer(const std::string& mapPath, std::u16string_view name,
                                 const std::string& file, const std::string& variable, bool overwrite,
                                 std::string* error);
// The names of the kept layers, in the document's order.
HRESULT ListLayers(const std::string& mapPath, std::vector<std::u16string>* names, std::string* error);
}  // namespace MapDocumentCommands

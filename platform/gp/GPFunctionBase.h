#pragma once
// Base of every tool: answers the IGPFunction2 operations a tool does not override, and the static helpers
// tools use to read and write their parameters and messages. The tool itself supplies IUnknown (its component
// base), get_ParameterInfo, Validate and Execute.

#include <string>

#include "platform/gp/IArray.h"
#include "platform/gp/IDataset.h"
#include "platform/gp/IGPDataElementValue.h"
#include "platform/gp/IGPDataType.h"
#include "platform/gp/IGPDomain.h"
#include "platform/gp/IGPEnvironment.h"
#include "platform/gp/IGPFunction.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/IGPParameter.h"
#include "platform/gp/IGPUtilities.h"
#include "platform/gp/IGPValue.h"
#include "platform/gp/ITrackCancel.h"
#include "platform/runtime/BString.h"

class GPFunctionBase : public IGPFunction2 {
  public:
    GPFunctionBase(const OLECHAR* toolName, REFCLSID toolClassId);
    virtual ~GPFunctionBase();

    // IGPFunction defaults.
    HRESULT get_Name(BSTR* name) override;
    HRESULT get_DisplayName(BSTR* name) override;
    HRESULT get_DialogCLSID(IUID** clsid) override;
    HRESULT get_FullName(IName** name) override;
    HRESULT get_HelpFile(BSTR* file) override;
    HRESULT get_HelpContext(LONG* context) override;
    HRESULT get_MetadataFile(BSTR* file) override;
    HRESULT IsLicensed(VARIANT_BOOL* licensed) override;
    HRESULT GetRenderer(IGPParameter* parameter, IUnknown** renderer) override;
    // The internal validation over the tool's own parameter list.
    HRESULT Validate(IArray* values, VARIANT_BOOL updateValues, IGPEnvironmentManager* environment,
                     IGPMessages** messages) override;
    // IGPFunction2 defaults: nothing to update.
    HRESULT UpdateParameters(IArray* values, IGPEnvironmentManager* environment) override;
    HRESULT UpdateMessages(IArray* values, IGPEnvironmentManager* environment,
                           IGPMessages* messages) override;

    const std::u16string& ToolName() const { return toolName_; }
    const CLSID& ToolClassId() const { return toolClassId_; }

    // First step of every Execute: E_ABORT when the run was cancelled before it began, E_POINTER without a
    // tool, S_OK otherwise. It adds no message.
    static HRESULT DialogStartup(ITrackCancel* trackCancel, IGPFunction* function, IGPMessages* messages);

    // The current value of parameter index (a new reference). Fails for a null array, a bad index or an
    // element that is no parameter; S_FALSE with null when the parameter has no value. dataType, when given,
    // receives the parameter's data type.
    static HRESULT UnpackGPValue(IArray* values, LONG index, IGPValue** value,
                                 IGPDataType** dataType = nullptr);
    // The value of a parameter object, or the object itself when it is a value (a table cell).
    static HRESULT UnpackGPValue(IUnknown* parameterOrValue, IGPValue** value);
    // The data element (catalog path) of parameter index's value.
    static HRESULT UnpackDataElement(IArray* values, LONG index, IDataElement** element);
    // Stores value into parameter index. A null value leaves the parameter unchanged (S_FALSE).
    static HRESULT PackGPValue(IGPValue* value, IArray* values, LONG index);
    // True with the text of parameter index's value; false (and the empty text) when there is none.
    static bool GetBSTRValue(IArray* values, LONG index, BSTR* text);
    static HRESULT PutDomain(IArray* values, LONG index, IGPDomain* domain);
    static HRESULT EnableParameter(IArray* values, LONG index, VARIANT_BOOL enable);

    // Puts a message of level, host message number and inserted text (may be null) on parameter index.
    static HRESULT ReplaceBadParameter(IGPMessages* messages, LONG index, LONG level, LONG number,
                                       const OLECHAR* text);
    // An error (level 100) of host message number on parameter index.
    static HRESULT SetBadParameter(LONG number, LONG index, IGPMessages* messages, const OLECHAR* text);
    // The result of an Execute: a failure stays a failure (with an error added when the list holds none); a
    // success with an error in the list becomes E_FAIL.
    static HRESULT CheckForErrors(HRESULT result, IGPMessages* messages);

    static bool GetAltered(IArray* values, LONG index);
    static bool GetValidated(IArray* values, LONG index);
    // VARIANT_TRUE when existing outputs may be overwritten; VARIANT_FALSE without an environment.
    static VARIANT_BOOL GetOverwriteOutputs(IGPEnvironmentManager* environment);
    static BString GetCONFIGKeyword(IGPEnvironmentManager* environment);

    // When the output parameter outputIndex is empty or was not altered, proposes a path in the workspace
    // environment when it is a folder (else beside the first input): the first input's base name without
    // blanks (the tool's name when there is no input), cut to maxNameLength characters, numbered (name1,
    // name2, ...) until no file of that name with the extension (".nc") exists. S_FALSE when the user's value
    // is kept.
    static HRESULT GenerateDefaultOutputPath(IGPEnvironmentManager* environment, IGPFunction* function,
                                             IArray* parameters, IArray* values, IGPMessages* messages,
                                             LONG outputIndex, LONG flags, const OLECHAR* extension,
                                             LONG maxNameLength);
    // Puts the framework's existence error on parameter index when outputPath exists and overwriting is off.
    static HRESULT TestExistance(const OLECHAR* outputPath, LONG index, IGPUtilities* utilities,
                                 IGPEnvironmentManager* environment, IGPMessages* messages);
    // Puts the framework's name error on parameter index when its text holds a path separator.
    static HRESULT TestForSlashes(IArray* values, LONG index, IGPMessages* messages);
    // isCatalog: VARIANT_TRUE when parameter index holds a raster catalog (an error on that parameter then).
    static HRESULT TestRasterCatalogParameter(IGPUtilities* utilities, IArray* values, LONG index,
                                              VARIANT_BOOL* isCatalog, IGPMessages* messages);
    // Removes an existing output (file or folder of the element's path) when overwrite is VARIANT_TRUE; an
    // existing output without overwrite is an error. A path that does not exist is fine.
    static HRESULT DeleteOutput(IDataElement* element, VARIANT_BOOL overwrite, IGPUtilities* utilities,
                                IGPMessages* messages);
    // E_ABORT (with the cancel message in the list) once the run has been cancelled; S_OK otherwise.
    static HRESULT CheckTrackCancel(ITrackCancel* trackCancel, IGPMessages* messages);
    // Accepted and ignored: the datasets of this system keep no descriptions.
    static HRESULT AddLayerDescription(IDataset* source, const OLECHAR* text, IDataset* dataset);

  private:
    std::u16string toolName_;
    CLSID toolClassId_;
};

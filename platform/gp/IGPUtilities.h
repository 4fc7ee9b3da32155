#pragma once
// The framework's utilities object: internal validation of a tool's parameters, unpacking of parameter
// values, and the making of values and layers from datasets.

#include <cstdint>

#include "platform/com/IUnknown.h"
#include "platform/gp/GpIds.h"

struct IArray;
struct IDataChangeRecord;
struct IDataset;
struct IGPEnvironmentManager;
struct IGPMessages;
struct IGPValue;

struct IGPUtilities : IUnknown {
    static constexpr const IID& iid = IID_IGPUtilities;
    // Checks values against the declared parameters (parameterInfo, as get_ParameterInfo gives them):
    // required values present, values of their data type, domain membership, inputs that exist, outputs that
    // may be written. The new message list holds one message per parameter (an empty message where all is
    // well). With updateValues set, empty values take the value of their default environment first. `flags`
    // is passed as
    // 1. The result is S_OK whatever the values; failures are for broken arguments.
    virtual HRESULT InternalValidate(IArray* parameterInfo, IArray* values, VARIANT_BOOL updateValues,
                                     LONG flags, IGPEnvironmentManager* environment,
                                     IGPMessages** messages) = 0;
    // The value of a parameter object (IGPParameter) or the value itself when given a value.
    virtual HRESULT UnpackParameterValue(IUnknown* parameter, IGPValue** value) = 0;
    // A parameter value standing for the dataset (its kind follows the dataset's category).
    virtual HRESULT MakeValueFromDataset(IDataset* dataset, IGPValue** value) = 0;
    virtual HRESULT MakeValueFromTableView(IDataset* dataset, IGPValue** value) = 0;
    // Fails when an output value cannot be written (an empty value, a missing folder or workspace).
    virtual HRESULT CheckOutputValue(IGPValue* value) = 0;

  protected:
    ~IGPUtilities() = default;
};

struct IGPUtilitiesEx : IUnknown {
    static constexpr const IID& iid = IID_IGPUtilitiesEx;
    // A layer of the dataset named name; `kind` and `reserved` are passed as 0.
    virtual HRESULT CreateLayer(IDataset* dataset, LONG kind, const OLECHAR* name, LONG reserved,
                                IUnknown** layer) = 0;
    // A table view named name over a table (a NetCDF table, say); `kind` is passed as 0.
    virtual HRESULT MakeTableView(IDataset* table, LONG kind, const OLECHAR* name, IUnknown** view) = 0;
    // Records a dataset a tool created, so that the host can find and remove it; `flags` is passed as 0.
    virtual HRESULT RegisterOutputDataset(IDataset* dataset, LONG flags) = 0;
    // Records with the host a change of data made on target: for a dataset, the path of its name object (its
    // catalog path when it has none); for another object, no path. The four flags are passed as given.
    // S_FALSE, and no id or record, while another change is active.
    virtual HRESULT BeginDataChange(IUnknown* target, std::int16_t flagA, std::int16_t flagB,
                                    std::int16_t flagC, std::int16_t flagD, LONG* changeId,
                                    IDataChangeRecord** record) = 0;
    // Finishes the change that BeginDataChange handed out; E_INVALIDARG for another id.
    virtual HRESULT EndDataChange(IUnknown* target, std::int16_t flagA, std::int16_t flagB, LONG changeId,
                                  IDataChangeRecord* record) = 0;
    virtual HRESULT IsDataChangeActive(VARIANT_BOOL* active) = 0;

  protected:
    ~IGPUtilitiesEx() = default;
};

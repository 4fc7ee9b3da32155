/*
 * Declares one component object that answers for three interfaces: two for utilities and one for
 * messages. Calls from outside come through those interfaces, and the private ValidateOne takes
 * the work for a single index out of the pair of arrays that InternalValidate receives. Every call
 * reports through its HRESULT, and results come back through pointer arguments. The state kept
 * between calls is a list of dataset references, with a mutex declared beside it.
 */
#pragma once
// The framework's utilities object: internal validation, unpacking of parameter values, values made from
// datasets, and the message service.

#include <mutex>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/IGPUtilities.h"

class GPUtilities final : public ComObject<GPUtilities, IGPUtilities, IGPUtilitiesEx, IGPMessageService> {
  public:
    // IGPUtilities
    HRESULT InternalValidate(IArray* parameterInfo, IArray* values, VARIANT_BOOL updateValues, LONG flags,
                             IGPEnvironmentManager* environment, IGPMessages** messages) override;
    // By COM convention the value handed out carries a reference that the caller must release.
    HRESULT UnpackParameterValue(IUnknown* parameter, IGPValue** value) override;
    HRESULT MakeValueFromDataset(IDataset* dataset, IGPValue** value) override;
    HRESULT MakeValueFromTableView(IDataset* dataset, IGPValue** value) override;
    HRESULT CheckOutputValue(IGPValue* value) override;
    // IGPUtilitiesEx
    // Layers are made by the map layer library through its IGPLayerFactory (REGDB_E_CLASSNOTREG without it).
    HRESULT CreateLayer(IDataset* dataset, LONG kind, const OLECHAR* name, LONG reserved,
                        IUnknown** layer) override;
    HRESULT MakeTableView(IDataset* table, LONG kind, const OLECHAR* name, IUnknown** view) override;
    HRESULT RegisterOutputDataset(IDataset* dataset, LONG flags) override;
    HRESULT BeginDataChange(IUnknown* target, std::int16_t flagA, std::int16_t flagB, std::int16_t flagC,
                            std::int16_t flagD, LONG* changeId, IDataChangeRecord** record) override;
    // Takes back the changeId and the record that BeginDataChange handed out, so a caller has to
    // keep both until the change ends.
    HRESULT EndDataChange(IUnknown* target, std::int16_t flagA, std::int16_t flagB, LONG changeId,
                          IDataChangeRecord* record) override;
    HRESULT IsDataChangeActive(VARIANT_BOOL* active) override;
    // IGPMessageService
    HRESULT FormatMessage(LONG number, const OLECHAR* text1, const OLECHAR* text2, BSTR* text) override;
    HRESULT AddMessage(LONG level, LONG number, IGPMessages* messages) override;
    HRESULT AddMessageWithTexts(LONG level, LONG number, const OLECHAR* text1, const OLECHAR* text2,
                                IGPMessages* messages) override;
    HRESULT AddParameterMessage(LONG level, LONG number, const OLECHAR* text, LONG index,
                                IGPMessages* messages) override;
    HRESULT AddParameterMessageWithTexts(LONG level, LONG number, const OLECHAR* text1, const OLECHAR* text2,
                                         LONG index, IGPMessages* messages) override;
    HRESULT GetMessageText(LONG number, BSTR* text) override;

  private:
    // The flag is a plain bool here but a VARIANT_BOOL in InternalValidate, where true is -1, so
    // convert it by comparing with VARIANT_FALSE. The messages come as a single pointer, so this
    // method can add to a collection but cannot hand a new one back.
    HRESULT ValidateOne(IArray* parameterInfo, IArray* values, LONG index, bool updateValues,
                        IGPEnvironmentManager* environment, IGPMessages* messages);

    // A std::mutex is not recursive: a method that holds it must not call another that locks it.
    std::mutex lock_;
    // Each entry owns a reference, so a listed dataset stays alive until its entry is dropped or
    // this object is destroyed.
    std::vector<ComPtr<IDataset>> outputs_;
};

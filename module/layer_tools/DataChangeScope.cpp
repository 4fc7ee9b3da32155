/*
 * Brackets an edit of a dataset between a begin and an end call to the host. Begin picks the
 * target and opens the change, keeping its id and record; End, which the destructor also runs,
 * hands the same target and id back and then lets go of the target and the record.
 */
#include "module/layer_tools/DataChangeScope.h"

#include "platform/gp/GpIds.h"
#include "platform/gp/IDataset.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

DataChangeScope::DataChangeScope() {
    if (SUCCEEDED(AfCreateInstance(CLSID_GPUtilities, utilities_.Put())))
        utilitiesEx_ = ComPtr<IGPUtilitiesEx>::QueryFrom(utilities_);
    AfCreateInstance(CLSID_DataChangeHelper, helper_.Put());
}

DataChangeScope::~DataChangeScope() {
    End();
}

HRESULT DataChangeScope::Begin(IUnknown* object) {
    started_ = false;
    if (!utilitiesEx_) return E_FAIL;
    VARIANT_BOOL active = VARIANT_FALSE;
    // Another change is active: started_ stays false, so End does not finish a change this object
    // did not begin.
    if (SUCCEEDED(utilitiesEx_->IsDataChangeActive(&active)) && active == VARIANT_TRUE) return S_FALSE;
    started_ = true;
    const HRESULT hr = ResolveTargetDataset(object);
    // A failed path lookup still leaves a target, so the change is begun and hr is dropped.
    if (!target_) return hr;
    flags_[0] = flags_[1] = 0;
    record_ = nullptr;
    return utilitiesEx_->BeginDataChange(target_.Get(), flags_[0], flags_[1], flags_[2], flags_[3],
                                         &changeId_, record_.Put());
}

void DataChangeScope::End() {
    if (started_ && utilitiesEx_) {
        LONG count = 0;
        if (record_) record_->GetCount(&count);
        // A change whose record counts nothing is not ended with the host; its record is just
        // closed below.
        if (target_ && count != 0)
            utilitiesEx_->EndDataChange(target_.Get(), flags_[0], flags_[1], changeId_, record_.Get());
    }
    started_ = false;
    target_ = nullptr;
    if (record_) record_->Close();
    record_ = nullptr;
}

HRESULT DataChangeScope::ResolveTargetDataset(IUnknown* object) {
    if (object == nullptr) return E_POINTER;
    target_ = ComPtr<IUnknown>(object);
    auto dataset = ComPtr<IDataset>::QueryFrom(object);
    ComPtr<IName> name;
    if (!dataset || FAILED(dataset->GetNameObject(name.Put())) || !name || !helper_) return S_OK;
    // A dataset whose name gives no path is still the target, recorded without a path.
    BString path;
    return helper_->GetPathText(name.Get(), &path);
}

#pragma once
// The class factory of one tool class. The object map holds one instance per class; CreateInstance builds the
// tool object on the component base, stand-alone or aggregated.

#include <atomic>
#include <new>

#include "module/toolkit/ModuleLockCount.h"
#include "platform/com/IUnknown.h"
#include "platform/gp/IGPFunction.h"

namespace vorn {

// The part shared by all thirteen factories: reference count, QueryInterface and LockServer.
class ClassFactoryBase : public IClassFactory {
  public:
    ClassFactoryBase() = default;
    ClassFactoryBase(const ClassFactoryBase&) = delete;
    ClassFactoryBase& operator=(const ClassFactoryBase&) = delete;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT LockServer(BOOL lock) override;

  protected:
    virtual ~ClassFactoryBase() = default;

  private:
    std::atomic<ULONG> refs_{1};
};

template <class T>
class ClassFactory final : public ClassFactoryBase {
  public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (outer != nullptr) return CreateAggregated(outer, riid, object);
        T* tool = nullptr;
        if (const HRESULT hr = Construct(nullptr, &tool); FAILED(hr)) return hr;
        IGPFunction2* function = tool->FunctionPart();
        const HRESULT hr = function->QueryInterface(riid, object);
        if (FAILED(hr)) {
            delete tool;
            return hr;
        }
        function->Release();
        return hr;
    }

  private:
    ~ClassFactory() override = default;

    HRESULT CreateAggregated(IUnknown* outer, REFIID riid, void** object) {
        if (!IsEqualGUID(riid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
        T* tool = nullptr;
        if (const HRESULT hr = Construct(outer, &tool); FAILED(hr)) return hr;
        *object = tool->OwnUnknown();
        return S_OK;
    }

    // The new object with its count at 1. A throwing constructor has undone its own steps, and the
    // new-expression frees the memory.
    static HRESULT Construct(IUnknown* outer, T** tool) {
        try {
            *tool = new T(outer);
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_FAIL;
        }
    }
};

}  // namespace vorn

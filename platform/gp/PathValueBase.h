#pragma once
// Common body of values that stand for a path (files, folders, workspaces, datasets, layers): the path text,
// the data element over it, and the dataset object a data source may attach.

#include "platform/gp/GPKinds.h"
#include "platform/gp/GPValueBase.h"
#include "platform/gp/IGPDataElementValue.h"

template <class Derived, class... Extra>
class PathValueBase : public GPValueBase<Derived, IDataElement, IGPDatasetValue, Extra...> {
  public:
    explicit PathValueBase(GPKind kind) : kind_(kind) {}

    // IDataElement
    HRESULT GetCatalogPath(BSTR* path) override { return GPText::CopyOut(path_, path); }
    HRESULT PutCatalogPath(const OLECHAR* path) override {
        try {
            path_ = GPText::View(path);
            return S_OK;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    HRESULT GetName(BSTR* name) override {
        const size_t slash = LastSeparator();
        return GPText::CopyOut(slash == std::u16string::npos ? path_ : path_.substr(slash + 1), name);
    }
    HRESULT GetParentPath(BSTR* path) override {
        const size_t slash = LastSeparator();
        return GPText::CopyOut(slash == std::u16string::npos ? u"" : path_.substr(0, slash == 0 ? 1 : slash),
                               path);
    }
    // IGPDatasetValue
    HRESULT GetDataset(IUnknown** dataset) override { return dataset_.CopyTo(dataset); }
    HRESULT PutDataset(IUnknown* dataset) override {
        dataset_ = ComPtr<IUnknown>(dataset);
        return S_OK;
    }

    GPKind Kind() const { return kind_; }

  protected:
    std::u16string Text() const override { return path_; }
    bool Parse(std::u16string_view text, std::u16string*) override {
        path_ = GPText::Trim(text);
        dataset_ = nullptr;
        return true;
    }
    bool HasContent() const override { return !path_.empty() || dataset_; }
    void Clear() override {
        path_.clear();
        dataset_ = nullptr;
    }
    HRESULT MakeDataType(IGPDataType** type) const override {
        return this->CreateDataType(*GPKinds::Info(kind_).dataType, type);
    }
    // Copies the path state into a new object of the derived class.
    void CopyPathTo(PathValueBase& copy) const {
        copy.path_ = path_;
        copy.dataset_ = dataset_;
    }

  private:
    size_t LastSeparator() const {
        size_t slash = path_.find_last_of(u"/\\");
        // A trailing separator belongs to the folder itself.
        if (slash != std::u16string::npos && slash + 1 == path_.size() && slash > 0)
            slash = path_.find_last_of(u"/\\", slash - 1);
        return slash;
    }

    GPKind kind_;
    std::u16string path_;
    ComPtr<IUnknown> dataset_;
};

// Creator of a path value class for one kind (registered once per class identifier).
template <class T, GPKind K>
HRESULT CreatePathValue(REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    T* p = nullptr;
    try {
        p = new T(K);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    HRESULT hr = p->QueryInterface(riid, object);
    p->Release();
    return hr;
}

#pragma once
// File extensions a file value may have ("*" admits any). Folders and workspaces are not files and pass.

#include <vector>

#include "platform/gp/GPDomainBase.h"

class FileExtensionDomain final : public GPDomainBase<FileExtensionDomain, IFileExtensionDomain> {
  public:
    HRESULT AddExtension(const OLECHAR* extension) override;
    HRESULT GetCount(LONG* count) override;
    HRESULT GetExtension(LONG index, BSTR* extension) override;

  protected:
    bool Admits(IGPValue* value, std::u16string* problem) const override;
    std::u16string Description() const override;
    FileExtensionDomain* Copy() const override;

  private:
    std::vector<std::u16string> extensions_;
};

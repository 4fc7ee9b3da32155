#pragma once
// Workspace kinds a workspace value may be: 1 folder, 2 memory workspace; 0 or no kind admits any.

#include <vector>

#include "platform/gp/GPDomainBase.h"

class WorkspaceDomain final : public GPDomainBase<WorkspaceDomain, IWorkspaceDomain> {
  public:
    HRESULT AddType(LONG kind) override;
    HRESULT GetCount(LONG* count) override;
    HRESULT GetType(LONG index, LONG* kind) override;

  protected:
    bool Admits(IGPValue* value, std::u16string* problem) const override;
    std::u16string Description() const override;
    WorkspaceDomain* Copy() const override;

  private:
    std::vector<LONG> kinds_;
};

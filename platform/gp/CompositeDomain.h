#pragma once
// A domain made of member domains; a value belongs when one member admits it (an empty composite admits all).

#include <vector>

#include "platform/gp/GPDomainBase.h"

class CompositeDomain final : public GPDomainBase<CompositeDomain, ICompositeDomain> {
  public:
    HRESULT AddDomain(IGPDomain* domain) override;
    HRESULT GetCount(LONG* count) override;
    HRESULT GetDomain(LONG index, IGPDomain** domain) override;
    HRESULT SetDomain(LONG index, IGPDomain* domain) override;
    HRESULT RemoveAll() override;

  protected:
    bool Admits(IGPValue* value, std::u16string* problem) const override;
    std::u16string Description() const override;
    CompositeDomain* Copy() const override;

  private:
    std::vector<ComPtr<IGPDomain>> members_;
};

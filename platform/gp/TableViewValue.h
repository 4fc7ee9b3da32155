/*
 * Combines the path behaviour of its base with two interfaces, one for an inner value and one for
 * the view and its output settings, all served by a single object.
 */
#pragma once
// The value of a table view of the map: its text is the view's name.

#include "platform/gp/PathValueBase.h"

class TableViewValue final : public PathValueBase<TableViewValue, ITableViewValue, IGPTableViewOutputValue> {
  public:
    // The kind fixed here selects the data type that MakeDataType in the base creates.
    TableViewValue() : PathValueBase(GPKind::TableView) {}

    // ITableViewValue
    HRESULT GetInnerValue(IGPValue** value) override;
    HRESULT PutInnerValue(IGPValue* value) override;
    HRESULT PutTextA(const OLECHAR* text) override;
    HRESULT PutTextB(const OLECHAR* text) override;
    // IGPTableViewOutputValue
    HRESULT GetTextA(BSTR* text) override;
    HRESULT GetTextB(BSTR* text) override;
    HRESULT PutFlag(VARIANT_BOOL flag) override;
    HRESULT GetFlag(VARIANT_BOOL* flag) override;
    HRESULT PutTableView(IUnknown* view) override;
    HRESULT GetTableView(IUnknown** view) override;

  protected:
    bool HasContent() const override;
    void Clear() override;
    TableViewValue* Copy() const override;

  private:
    // These references keep both objects alive until they are replaced, cleared or released with
    // this value.
    ComPtr<IGPValue> inner_;
    ComPtr<IUnknown> view_;
    std::u16string textA_, textB_;
    VARIANT_BOOL flag_ = VARIANT_FALSE;
};

#pragma once
// The data of one gap row: its gap id, its place in the list and how it looks.

#include "platform/com/object.h"
#include "ui/items/api/fault_item.h"

class CFaultItemData final : public com::Object<IFaultItemData> {
 public:
  /// A new object from {"dwFaultID", "dwSort", "dwFlags"}; null when the record is.
  static ComPtr<IFaultItemData> Create(IMVData* record);

  HRESULT Init(IMVData* record) override;
  HRESULT GetKind(DWORD* out) override;
  HRESULT GetSortValue(DWORD* out) override;
  HRESULT CalcSize(int width, int height, SIZE* out) override;
  HRESULT GetFaultId(UINT64* out) override;
  HRESULT GetFlags(DWORD* out) override;
  HRESULT ModifyFlags(DWORD remove, DWORD add) override;
  HRESULT SetItemCtrl(IFaultItemCtrl* row) override;
  HRESULT SetSortValue(DWORD value) override;

 private:
  ComPtr<IFaultItemCtrl> row_;
  UINT64 id_ = 0;
  DWORD sort_ = 0;
  DWORD flags_ = 0;
};

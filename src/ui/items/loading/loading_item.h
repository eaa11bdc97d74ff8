#pragma once
// A loading row and its data: the animation and, when asked, the loading text.

#include "platform/com/object.h"
#include "ui/items/api/loading_item.h"

class CLoadingItemData final : public com::Object<ILoadingItemData> {
 public:
  /// A new object from {"dwSort", "dwFlags"}; null when the record is.
  static ComPtr<ILoadingItemData> Create(IMVData* record);

  HRESULT Init(IMVData* record) override;
  HRESULT GetKind(DWORD* out) override;
  HRESULT GetSortValue(DWORD* out) override;
  HRESULT CalcSize(int width, int height, SIZE* out) override;
  HRESULT GetFlags(DWORD* out) override;
  HRESULT ModifyFlags(DWORD remove, DWORD add) override;
  HRESULT SetItemCtrl(ILoadingItemCtrl* row) override;
  HRESULT SetSortValue(DWORD value) override;

 private:
  ComPtr<ILoadingItemCtrl> row_;
  DWORD flags_ = 0;
  DWORD sort_ = 0;
};

class CLoadingItemCtrl final : public CSkribItemCtrlImpl<ILoadingItemCtrl> {
 public:
  static constexpr CLSID kClsid = "4BC7D732-2531-4CD5-B478-3C706126B215"_guid;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override;
  HRESULT Destroy() override;
  HRESULT SetHidden(BOOL hide) override;

  HRESULT SetItemData(IUnknown* data) override;
  HRESULT DetachItemData(ISkribItemData** out) override;
  HRESULT ShowWording(BOOL show) override;

 private:
  ComPtr<ILoadingItemData> data_;
};

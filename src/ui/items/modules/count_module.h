#pragma once
// The count line under a message (or under the message it quotes): how many
// rebroadcasts and comments, a link to the message's page, and how often it was
// read; and the favourite mark in the row's corner.

#include <string_view>

#include "platform/lw/api/text.h"
#include "ui/items/api/msg_item_module_impl.h"
#include "ui/items/modules/row_element.h"

class CMsgCountModuleImpl final : public CMsgItemModuleImpl {
 public:
  static constexpr DWORD kMostShown = 99999999;
  static constexpr LONG kBelow = 4;

  HRESULT GetSize(SIZE* out) override;
  HRESULT SetVisible(BOOL visible) override;
  HRESULT Init(IMVData* record) override;
  HRESULT Update(DWORD mask) override;
  HRESULT Layout(RECT* io) override;
  HRESULT HitTest(int x, int y, DWORD* id) override;
  HRESULT Paint(DWORD mouse_state, DWORD hovered_id, ILWCanvas* canvas) override;
  HRESULT OnClick(DWORD id, int x, int y, BOOL* handled) override;
  HRESULT OnDblClick(DWORD id, int x, int y, BOOL* handled) override;
  HRESULT GetTooltip(DWORD id, std::u16string* text) override;
  HRESULT OnSetCursor(DWORD id, BOOL* handled) override;
  /// The size of the widest total the line shows; what it shows stays.
  HRESULT CalcSize(int width, int height, SIZE* out) override;
  DWORD GetModuleId() override { return kModCount; }

 private:
  /// S_FALSE when the total shows `text` already; E_FAIL when it cannot be made.
  HRESULT SetCountText(const std::u16string& text);
  void Hide(bool relayout);
  /// The size of `text` in the line's font, and of what `text` shows, whatever room it was given.
  SIZE MeasureText(std::u16string_view text);
  SIZE Measure(ILWStatic* text);
  ComPtr<IMVData> CountedRecord() const;

  RowElement<ILWStatic> total_;
  RowElement<ILWStatic> read_;
  RECT read_rect_{};
  bool no_origin_ = true;
  bool hidden_ = false;
  bool no_count_ = true;
  // Neither a total nor reads to show: the line takes no room, so the bar sits under the content.
  bool blank_ = false;
  DWORD hovered_part_ = 0;
  DWORD read_count_ = 0;
};

class CFavorTipModuleImpl final : public CMsgItemModuleImpl {
 public:
  HRESULT SetVisible(BOOL visible) override;
  HRESULT Update(DWORD mask) override;
  HRESULT Layout(RECT* io) override;
  HRESULT Paint(DWORD mouse_state, DWORD hovered_id, ILWCanvas* canvas) override;
  HRESULT GetTooltip(DWORD id, std::u16string* text) override;
  HRESULT CalcSize(int width, int height, SIZE* out) override;
  DWORD GetModuleId() override { return kModFavor; }

 private:
  RowElement<ILWImageStatic> mark_;
};

#pragma once
// The text of a message, or of the message it quotes, in a rich static of the row:
// web addresses, topics and mentions are links.

#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/rich_static.h"
#include "ui/items/api/msg_item_module_impl.h"
#include "ui/items/modules/row_element.h"

class CMsgTextModuleImpl final : public CMsgItemModuleImpl {
 public:
  HRESULT SetVisible(BOOL visible) override;
  HRESULT Init(IMVData* record) override;
  HRESULT Layout(RECT* io) override;
  HRESULT Paint(DWORD mouse_state, DWORD hovered_id, ILWCanvas* canvas) override;
  HRESULT CalcSize(int width, int height, SIZE* out) override { return E_NOTIMPL; }
  DWORD GetModuleId() override { return origin() ? kModOriginText : kModText; }

  /// The address opened for a web-address link, with the click's tracking fields.
  std::u16string BuildClickUrl(const std::u16string& address);

 private:
  void OnLinkClick(IMVData* event);
  void OnLinkEnter(IMVData* event);
  void OnLinkLeave(IMVData* event);
  void ReportLinkClick(const std::u16string& label, DWORD mention_uin);
  /// The account id a mention's label names: what follows its first "@", without closing brackets.
  static std::u16string MentionAccount(const std::u16string& label);

  RowElement<ILWRichStatic> text_;
  CControlEventSink<CMsgTextModuleImpl> events_{this};
};

#pragma once
// The children of a title line.

#include <optional>

#include "ui/items/modules/parts.h"

/// The sender's nick, a link to the sender's guest page.
class CNickModuleImpl final : public CTextPartModule {
 public:
  CNickModuleImpl();
  HRESULT Init(IMVData* record) override;
  HRESULT Update(DWORD mask) override;
  HRESULT OnClick(DWORD id, int x, int y, BOOL* handled) override;
  HRESULT OnDblClick(DWORD id, int x, int y, BOOL* handled) override;
  HRESULT GetTooltip(DWORD id, std::u16string* text) override;
  HRESULT OnSetCursor(DWORD id, BOOL* handled) override;
  /// The size of a sample nick with letters of every height.
  HRESULT CalcSize(int width, int height, SIZE* out) override;
  DWORD GetModuleId() override { return origin() ? kModOriginNick : kModNick; }

 private:
  HRESULT ReadNick();
};

/// The message's time, a link to the page of the message.
class CDetailModuleImpl final : public CTextPartModule {
 public:
  CDetailModuleImpl();
  HRESULT Init(IMVData* record) override;
  HRESULT Update(DWORD mask) override;
  HRESULT OnClick(DWORD id, int x, int y, BOOL* handled) override;
  HRESULT GetTooltip(DWORD id, std::u16string* text) override;
  /// The size of the time text of a message written now.
  HRESULT CalcSize(int width, int height, SIZE* out) override;
  DWORD GetModuleId() override { return origin() ? kModOriginDetail : kModDetail; }

 protected:
  bool Hot(DWORD mouse_state, DWORD hovered_id) override;

 private:
  /// A click opens the message's page.
  bool Linked() const { return !(flags_ & EDataFlag_TotalAggregateMode); }
  /// The link looks like one (underline, tip) only to a user who has a microblog. The pointer's stay on the link
  /// asks once: each paint and move under it would ask (and log) again.
  bool LooksLinked() const;
  std::u16string tooltip_;
  mutable std::optional<bool> registered_;
};

/// What kind of message this is: a reply, a comment, a praise.
class CMsgTypeLabelModuleImpl final : public CTextPartModule {
 public:
  CMsgTypeLabelModuleImpl();
  HRESULT Init(IMVData* record) override;
  /// The size of the reply label.
  HRESULT CalcSize(int width, int height, SIZE* out) override;
  DWORD GetModuleId() override { return kModTypeLabel; }
};

/// A mark of the sender: famous, star, member, or the mobile mark of a message
/// whose source is known.
class CBadgeModuleImpl final : public CImagePartModule {
 public:
  CBadgeModuleImpl(DWORD id, DWORD image, const char16_t* tooltip);
  HRESULT GetTooltip(DWORD id, std::u16string* text) override;
  HRESULT OnSetCursor(DWORD id, BOOL* handled) override;
  HRESULT OnClick(DWORD id, int x, int y, BOOL* handled) override;
  DWORD GetModuleId() override { return id_; }

 private:
  DWORD id_;
  const char16_t* tooltip_;
};

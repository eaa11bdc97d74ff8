#pragma once
// The buttons of the bottom bar: more, rebroadcast and comment, the source line
// and the read count.

#include "ui/items/modules/parts.h"

/// A 53 x 24 picture button with a tooltip and the hand cursor.
class CBarButtonModule : public CImagePartModule {
 public:
  HRESULT GetTooltip(DWORD id, std::u16string* text) override;
  HRESULT OnSetCursor(DWORD id, BOOL* handled) override;
  DWORD GetModuleId() override { return id_; }

 protected:
  CBarButtonModule(DWORD id, DWORD normal, DWORD hot, DWORD pressed, const char16_t* tooltip);
  UINT64 MsgId() const;

 private:
  DWORD id_;
  const char16_t* tooltip_;
};

class COptionBtnModuleImpl final : public CBarButtonModule {
 public:
  COptionBtnModuleImpl();
  HRESULT OnClick(DWORD id, int x, int y, BOOL* handled) override;
};

class CRebroadcastBtnModuleImpl final : public CBarButtonModule {
 public:
  CRebroadcastBtnModuleImpl();
  HRESULT OnClick(DWORD id, int x, int y, BOOL* handled) override;

 protected:
  DWORD ImageFor(DWORD mouse_state, DWORD hovered_id) override;
};

class CCommentBtnModuleImpl final : public CBarButtonModule {
 public:
  CCommentBtnModuleImpl();
  HRESULT OnClick(DWORD id, int x, int y, BOOL* handled) override;

 protected:
  DWORD ImageFor(DWORD mouse_state, DWORD hovered_id) override;
};

/// Where the message was published from; a link when the record has an address.
class CSourceModuleImpl final : public CTextPartModule {
 public:
  CSourceModuleImpl();
  HRESULT Init(IMVData* record) override;
  HRESULT Update(DWORD mask) override { return S_OK; }
  HRESULT HitTest(int x, int y, DWORD* id) override;
  HRESULT OnClick(DWORD id, int x, int y, BOOL* handled) override;
  HRESULT GetTooltip(DWORD id, std::u16string* text) override;
  DWORD GetModuleId() override { return kModSource; }

  /// The address a click opens: short addresses of the service get the click's tracking fields.
  std::u16string ClickUrl(const std::u16string& address);
  bool has_link() const { return has_link_; }

 protected:
  bool Hot(DWORD mouse_state, DWORD hovered_id) override { return has_link_ && hovered_id == kModSource; }

 private:
  bool has_link_ = false;
  std::u16string tooltip_;
};

/// How often the message (the quoted one, when it quotes) was read.
class CReadCountModuleImpl final : public CTextPartModule {
 public:
  CReadCountModuleImpl();
  HRESULT Init(IMVData* record) override;
  HRESULT Update(DWORD mask) override;
  HRESULT Paint(DWORD mouse_state, DWORD hovered_id, ILWCanvas* canvas) override;
  HRESULT GetTooltip(DWORD id, std::u16string* text) override;
  DWORD GetModuleId() override { return kModReadCount; }

 private:
  /// Keeps the right edge where the bar put it.
  void ShowCount();

  DWORD count_ = 1;
  UINT64 id_ = 0;
  bool gone_ = false;
};

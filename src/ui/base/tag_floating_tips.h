#pragma once
// The tag strip's tip window; the strip makes it directly and keeps it hidden
// between uses. UI thread only.

#include <string>

#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "ui/base/api/tag_ctrl.h"

// A window of the floating kind (borderless, on top, never activated) over the
// framework's own window, so that its layout loads into it.
class CSkribTagFloatingTips final : public lw::CLWWindowImpl<ISkribTagFloatingTips> {
 public:
  using Base = lw::CLWWindowImpl<ISkribTagFloatingTips>;
  static constexpr CLSID kClsid = CLSID_SkribTagFloatingTips;

  /// Builds the layout with "TagDelIcon" and "Text"; E_FAIL when either is missing.
  HRESULT OnCreate(ILWElement* parent, IMVData* init) override;

  HRESULT GetText(BSTR* out) override;
  HRESULT SetText(std::u16string_view text) override;
  HRESULT MoveCenteredAt(LONG x, LONG y) override;
  int IsMouseOutside() override;
  /// Shows the tip with its top-left at a screen point, without activating it.
  HRESULT PopupAt(LONG x, LONG y) override;
  /// The tip never hides itself on clicks elsewhere: its strip hides it.
  HRESULT SetAutoHide(BOOL) override { return S_OK; }
  HRESULT ShowWindow(int command) override;
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override;

  /// Whether a screen point lies outside the tag shape of a tip at `window`.
  static bool IsOutside(const RECT& window, POINT at);

 protected:
  ~CSkribTagFloatingTips() override;

 private:
  void OnDelete(IMVData*);
  HRESULT EnsureWindow();

  std::u16string text_value_;
  ComPtr<ILWButton> delete_;
  ComPtr<ILWStatic> text_;
  CControlEventSink<CSkribTagFloatingTips> events_{this};
};

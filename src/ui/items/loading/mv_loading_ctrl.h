/*
 * Declares a control that keeps a file name format, a frame count, the current index and a timer
 * id as shared state, which its paint and timer handlers work on.
 */
#pragma once
// The loading animation: numbered frame pictures, one every 100 ms while the
// control is painted; a control that is no longer painted stops by itself.

#include <string>

#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/taskline/callback_sink.h"
#include "ui/items/api/loading_item.h"

class CMVLoadingCtrl final : public lw::CLWControlImpl<IMVLoadingCtrl, lw::FwdCalcSize> {
  using Base = lw::CLWControlImpl<IMVLoadingCtrl, lw::FwdCalcSize>;

 public:
  static constexpr CLSID kClsid = kMVLoadingCtrlClsid;
  static constexpr DWORD kInterval = 100;

  CMVLoadingCtrl();

  HRESULT SetMetadata(ILWMetadata* metadata) override;
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override;
  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override;
  HRESULT Destroy() override;

  HRESULT GetFileFormat(std::u16string* out) override;
  HRESULT SetFileFormat(std::u16string_view format) override;
  HRESULT GetFileCount(int* out) override;
  HRESULT SetFileCount(int count) override;

  int frame_index() const { return index_; }
  // The id doubles as the running flag, with zero standing for no timer.
  bool animating() const { return timer_id_ != 0; }

 private:
  std::u16string FramePath(int index) const;
  void StartAnimation(bool on);
  void OnPaint();
  void ShowFrame();
  void OnTimer(DWORD id);

  std::u16string format_;
  int count_ = 0;
  int index_ = 0;
  DWORD timer_id_ = 0;
  std::u16string shown_;
  // The callback captures this, so the sink must not outlive the object. Being declared last, it
  // is destroyed first, while the strings and counters that a tick could reach still exist.
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
};

#pragma once
// Previous and next buttons with the current page number between them, for lists
// fetched page by page. Pages count from 1; the owner sets the count and the page
// and hears every change made with the buttons. The control fetches nothing.

#include "platform/lw/api/control.h"

/// Told of a page change made with the buttons; `previous` is TRUE for the previous button.
struct ISkribPageChangeHandler {
  virtual void OnPageChanged(BOOL previous, DWORD old_page, DWORD new_page) = 0;

 protected:
  ~ISkribPageChangeHandler() = default;
};

struct ISkribPageNavigationCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "EE4AA967-B755-43DB-AB61-F185ADC296F7"_guid;
  virtual HRESULT GetPageCount(DWORD* out) = 0;
  /// Any value; the buttons follow it. No limit (0xFFFFFFFF) until set.
  virtual HRESULT SetPageCount(DWORD count) = 0;
  virtual HRESULT GetCurrentPage(DWORD* out) = 0;
  /// Both buttons to `enable`, but never past the ends of the range.
  virtual HRESULT EnableButtons(BOOL enable) = 0;
  /// One page back without telling the handler; E_FAIL on the first page.
  virtual HRESULT GoPrevPage() = 0;
  /// Not counted: the owner keeps the handler alive, or removes it with null.
  virtual HRESULT SetPageChangeHandler(ISkribPageChangeHandler* handler) = 0;
  /// Any value, without a range check; the buttons follow it.
  virtual HRESULT SetCurrentPage(DWORD page) = 0;

 protected:
  ~ISkribPageNavigationCtrl() = default;
};

#pragma once
// What turns a search box into a box that suggests while the user types: it
// watches the box, waits 200 ms after the first change of a burst, fills a
// result popup under the box and routes the keys to it (Up, Down, Escape; Space
// takes the current row's text). The area logic suggests places and hands the
// chosen one, as {"strCountry", "strProvince", "strCity"} with -2, to its select
// callbacks when the box is confirmed. A member of its owner; UI thread only.

#include <memory>
#include <string>
#include <vector>

#include "core/api/export.h"
#include "platform/com/bstr.h"
#include "platform/corekit/callback_key.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/taskline/callback_sink.h"
#include "ui/search/api/search_result_container.h"

class CAreaNameSearch;
struct AreaMatch;

class SKRIB_EXPORT CSearchBoxLogicBase {
 public:
  CSearchBoxLogicBase();
  CSearchBoxLogicBase(const CSearchBoxLogicBase&) = delete;
  CSearchBoxLogicBase& operator=(const CSearchBoxLogicBase&) = delete;
  virtual ~CSearchBoxLogicBase();

  /// Holds the box (the first one given), listens to it and makes the popup.
  HRESULT AttachSearchEdit(IUnknown* search_box);
  void AddSelectCallback(IMVCallbackKey* callback);
  HRESULT GetResultContainer(ISkribSearchResultContainer** out);
  /// The popup's place on the screen; E_FAIL without a popup.
  HRESULT GetContainerWindowInfo(RECT* out);
  /// Hides the popup and drops a search that was due.
  void HideResultContainer();

  virtual void UpdateResult() = 0;
  virtual void ShowResultContainer();
  virtual void SelectResultText() {}
  virtual void CommitSelection() = 0;

 protected:
  BOOL enabled_ = FALSE;
  BOOL strip_spaces_ = FALSE;
  DWORD delay_ms_ = 200;
  std::u16string last_text_;
  BOOL guard_ = FALSE;
  ComPtr<ILWFrame> box_;
  std::vector<ComPtr<IMVCallbackKey>> select_callbacks_;
  CControlEventSink<CSearchBoxLogicBase> events_{this};

  /// A row pressed with the mouse: its text goes into the box.
  void OnRowPressed(IMVData*) { SelectResultText(); }

 private:
  void OnTextChanged(IMVData*);
  void OnConfirm(IMVData*) { CommitSelection(); }
  LRESULT OnKeyDown(LWEvent* event, BOOL* handled);
  LRESULT OnChar(LWEvent* event, BOOL* handled);
  void OnTimer(DWORD id);

  ComPtr<ISkribSearchResultContainer> container_;
  BOOL timer_pending_ = FALSE;
  CFrameEventSink<CSearchBoxLogicBase> keys_{this};
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
};

/// The box of the area picker, which other parts know as the search box controller.
class SKRIB_EXPORT CGeographySearchBoxLogic final : public CSearchBoxLogicBase {
 public:
  CGeographySearchBoxLogic();
  ~CGeographySearchBoxLogic() override;

  void UpdateResult() override;
  void SelectResultText() override;
  void CommitSelection() override;
  /// TRUE when the current row's place was read into the four texts.
  BOOL ReadSelectedArea();

 private:
  void FillRows(ISkribSearchResultContainer* popup, const std::vector<AreaMatch>& matches);

  std::u16string display_, country_, province_, city_;
  std::unique_ptr<CAreaNameSearch> search_;
  /// The popup's rows, in its order: kept from one search to the next.
  std::vector<ComPtr<IGeographySearchResultItem>> rows_;
};
using CSearchBoxController = CGeographySearchBoxLogic;

/*
 * Steps through numbered pages with a previous button, a next button and a text for the current
 * number. Page and count are kept here, and Refresh derives the buttons and the text from them
 * after each change. A click moves by one page and tells the handler; changes made through the
 * interface update the display but do not call it. Pages count from 1.
 */
#include "ui/base/api/page_navigation_ctrl.h"

#include "core/api/object_entry.h"
#include "core/api/strings.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

constexpr char16_t kLayout[] = u"Skrib\\FindPage.xml|PageNavigationCtrl";
constexpr char16_t kPrevBtn[] = u"PrevPageBtn";
constexpr char16_t kNextBtn[] = u"NextPageBtn";
constexpr char16_t kPageStatic[] = u"CurrentPageNumStatic";
constexpr char16_t kPageText[] = u"Skrib_RelationList_CurrentPageNum";
constexpr DWORD kNoLimit = 0xFFFFFFFF;

}  // namespace

class CPageNavigationCtrl final : public com::Containable<lw::CLWControlImpl<ISkribPageNavigationCtrl>> {
 public:
  static constexpr CLSID kClsid = "88BFC105-FFD5-42DF-89D0-55B259F6EF29"_guid;

  HRESULT OnCreate(ILWElement* parent, IMVData* /*init*/) override {
    if (!parent) return E_INVALIDARG;
    if (FAILED(CreateLWElementByXtmlEx(GetXtmlPathPrefix() + kLayout, inner(), parent, nullptr, 0))) return E_FAIL;
    ILWFrame* self = SelfFrameOf(Identity());
    if (!lw::FindChildAs(self, kPrevBtn, &prev_) || !lw::FindChildAs(self, kNextBtn, &next_) ||
        !lw::FindChildAs(self, kPageStatic, &page_static_)) {
      return E_FAIL;
    }
    // Shows the state as it is now, including a page or count set before the controls existed.
    Refresh();
    events_.Connect(prev_.get(), ControlEvent::kClick, &CPageNavigationCtrl::OnPrevClicked);
    events_.Connect(next_.get(), ControlEvent::kClick, &CPageNavigationCtrl::OnNextClicked);
    return S_OK;
  }

  HRESULT GetPageCount(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = count_;
    return S_OK;
  }
  HRESULT SetPageCount(DWORD count) override {
    count_ = count;
    Refresh();
    return S_OK;
  }
  HRESULT GetCurrentPage(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = page_;
    return S_OK;
  }
  // The ends win over the request: with TRUE on page 1 of 5, previous stays off and next goes on.
  // The request is not stored, so the next Refresh sets both buttons from page and count again.
  HRESULT EnableButtons(BOOL enable) override {
    EnableIf(prev_.get(), enable);
    EnableIf(next_.get(), enable);
    if (page_ < 2) EnableIf(prev_.get(), FALSE);
    if (page_ >= count_) EnableIf(next_.get(), FALSE);
    return S_OK;
  }
  // Unlike a click this does not call the handler; the caller already knows of the move. On page 1
  // it fails and changes nothing.
  HRESULT GoPrevPage() override {
    if (page_ < 2) return E_FAIL;
    --page_;
    Refresh();
    return S_OK;
  }
  HRESULT SetPageChangeHandler(ISkribPageChangeHandler* handler) override {
    // Only a bare pointer is kept, so the handler must outlive this control or be replaced with
    // null first.
    handler_ = handler;
    return S_OK;
  }
  // The number is taken as given and is not compared with count_.
  HRESULT SetCurrentPage(DWORD page) override {
    page_ = page;
    Refresh();
    return S_OK;
  }

 private:
  static void EnableIf(ILWButton* button, BOOL enable) {
    if (button) button->Enable(enable);
  }

  // On page 3 of 3 previous is on and next is off.
  void Refresh() {
    EnableIf(prev_.get(), page_ > 1);
    EnableIf(next_.get(), page_ < count_);
    if (!page_static_) return;
    CFmtString fmt;
    fmt.PropertyDWord(u"NUM", page_, u"%d");
    page_static_->SetText(fmt.DoFormat(LoadPluginString(kPageText)));
  }

  // Callers check the range first: the numbers are unsigned, and nothing here stops a step below 1
  // or past the count.
  void Move(BOOL previous) {
    DWORD old = page_;
    page_ = previous ? page_ - 1 : page_ + 1;
    Refresh();
    // Called last, so a handler that asks for the current page already gets the new one.
    if (handler_) handler_->OnPageChanged(previous, old, page_);
  }
  void OnPrevClicked(IMVData*) {
    if (page_ > 1) Move(TRUE);
  }
  void OnNextClicked(IMVData*) {
    if (page_ < count_) Move(FALSE);
  }

  ComPtr<ILWButton> prev_;
  ComPtr<ILWButton> next_;
  ComPtr<ILWStatic> page_static_;
  // Until a count is set there is practically no last page, and next stays enabled.
  DWORD count_ = kNoLimit;
  DWORD page_ = 1;
  ISkribPageChangeHandler* handler_ = nullptr;
  CControlEventSink<CPageNavigationCtrl> events_{this};
};

SKRIB_OBJECT_ENTRY(CPageNavigationCtrl);
SKRIB_LW_CLASS(CPageNavigationCtrl, u"SkribPageNavigationCtrl");

/*
 * Builds a window from two plug-in controls, a strip and a panel of choices, and connects them
 * through server requests. Open puts everything into a shared State; the event relay and the
 * request answers hold it weakly, so whatever arrives after Close is dropped. A tag taken in the
 * panel goes through AddTag, and only its answer changes the strip. The user's present list is
 * fetched once per opening, to mark his tags in the panel and to decide whether the line for an
 * empty strip shows.
 */
#include "zimo/windows/my_tags_window.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "discover/api/tag_codec.h"
#include "discover/api/tag_mgr.h"
#include "discover/api/user_tag_logic_mgr.h"
#include "net/api/reply_callback.h"
#include "net/api/request_keys.h"
#include "platform/com/object.h"
#include "platform/corekit/callback_key.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/string_bundle.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/message_box.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/contact.h"
#include "platform/services/mv_core.h"
#include "ui/base/api/tag_ctrl.h"
#include "ui/search/api/tag_recommend_ctrl.h"

namespace zimo {
namespace {

constexpr LONG kWidth = 380, kHeight = 300;
constexpr char16_t kLayout[] = u"sysxtml:Zimo\\MyTags.xml|MyTagsForm";
constexpr char16_t kDialogStyle[] = u"Zimo:Dialog";
// What the server answers an addition it refuses.
constexpr BYTE kAlreadyListed = 3;
constexpr BYTE kListFull = 4;

// Hands the answer of one tag request to its step once.
class AnswerThen final : public com::Object<IMVCallbackKey, ISkribReplyCallback> {
 public:
  explicit AnswerThen(std::function<void(LONG, IMVData*)> step) : step_(std::move(step)) {}
  HRESULT OnCallback(LONG result, UINT_PTR, IMVData* record) override { return OnReply(result, record); }
  // Both callback interfaces end here. The step is taken out before it runs, so a second answer,
  // or one that comes while the step is still running, does nothing.
  HRESULT OnReply(LONG result, IMVData* record) override {
    if (auto step = std::exchange(step_, nullptr)) step(result, record);
    return S_OK;
  }

 private:
  std::function<void(LONG, IMVData*)> step_;
};

}  // namespace

// What one opening of the window owns. MyTagsWindow keeps the lasting reference, and callbacks
// lock a weak one only while they run.
struct MyTagsWindow::State {
  ComPtr<ILWWindow> window;
  ComPtr<ISkribTagCtrl> strip;
  ComPtr<ISkribTagRecommendCtrl> choices;
  ComPtr<ILWStatic> none;
  std::vector<ComPtr<IUnknown>> relays;

  // The line that stands in for an empty strip.
  void ShowNone(bool empty) {
    if (!none) return;
    none->SetHidden(empty ? FALSE : TRUE);
    if (window) window->Invalidate(FALSE);
  }
  // Returns the box's answer, or 0 when no box could be made. The calling step holds a shared
  // pointer, so this State outlives the box even if the window is closed meanwhile.
  int Tell(const char16_t* key) {
    auto box = Util::LW::Create<ISkribMessageBoxEx>();
    int answer = 0;
    if (box) {
      box->ShowModalByFrame(window.get(), &answer, nullptr, kDialogStyle, MVStringBundle::LoadStringW(key),
                            MVStringBundle::LoadStringW(u"Skrib:Skrib_Tag_Title"), kMbOk | kMbIconWarning);
    }
    return answer;
  }
};

MyTagsWindow::MyTagsWindow(IMVCore* core) : core_(core) {}

MyTagsWindow::~MyTagsWindow() { Close(); }

void MyTagsWindow::Close() {
  if (!state_) return;
  // state_ is emptied first, so a nested Close returns at once. The relays are reset before the
  // window closes, so events raised by the closing do not reach the handlers.
  std::shared_ptr<State> state = std::move(state_);
  for (const ComPtr<IUnknown>& relay : state->relays) lw::ResetRelay(relay.get());
  if (state->window) state->window->CloseWindow(FALSE);
}

ILWWindow* MyTagsWindow::Shown() const {
  BOOL closed = TRUE;
  // A window closed by the user leaves state_ set, so the window itself is asked; a failing
  // IsClosed counts as not shown.
  return state_ && state_->window && SUCCEEDED(state_->window->IsClosed(&closed)) && !closed ? state_->window.get()
                                                                                             : nullptr;
}

ILWWindow* MyTagsWindow::Open(ILWWindow* owner, POINT at) {
  if (ILWWindow* open = Shown()) {
    open->BringToFront();
    return open;
  }
  // Drops the State left behind by a window that has been closed since the last Open.
  Close();
  if (!core_) return nullptr;
  auto state = std::make_shared<State>();
  // Both controls are made before the window, so a failure here has no window to clean up.
  if (FAILED(core_->CreateInstance(CLSID_SkribTagCtrl, ISkribTagCtrl::kIid, state->strip.PutVoid())) ||
      FAILED(
          core_->CreateInstance(CLSID_SkribTagRecommendCtrl, ISkribTagRecommendCtrl::kIid, state->choices.PutVoid())) ||
      !state->strip || !state->choices) {
    return nullptr;
  }
  state->window = Util::LW::Create<ILWWindow>();
  if (!state->window ||
      FAILED(state->window->Create(owner, RECT{at.x, at.y, at.x + kWidth, at.y + kHeight}, kWindowNormal))) {
    return nullptr;
  }
  ILWWindow* window = state->window.get();
  window->SetTitle(kTitle);
  QueryAs<ILWElement>(window)->SetAttribute(u"escapeCloses", u"true");  // it has no button of its own to close it
  ILWElement* made = nullptr;
  const HRESULT loaded = Util::LW::RawCreateLWElementByXtml(kLayout, &made, window, {}, 0);
  ComPtr<ILWElement> form = ComPtr<ILWElement>::Adopt(made);
  ComPtr<ILWPanel> strip_place, choices_place;
  if (FAILED(loaded) || !lw::FindChildAs(window, u"MyTagsStrip", &strip_place) ||
      !lw::FindChildAs(window, u"MyTagsChoices", &choices_place) ||
      !lw::FindChildAs(window, u"MyTagsNone", &state->none) ||
      FAILED(state->strip->OnCreate(strip_place.get(), nullptr)) ||
      FAILED(state->choices->OnCreate(choices_place.get(), nullptr))) {
    // The window exists by now but state_ is not set yet, so Close could not reach it; it has to
    // be closed here.
    window->CloseWindow(FALSE);
    return nullptr;
  }
  const DWORD self = Util::Contact::GetSelfUin();
  if (auto frame = QueryAs<ILWFrame>(state->strip.get())) frame->SetAnchor(u"TOPLEFT,RIGHT");
  state->strip->SetFitMode(0);
  state->strip->SetUin(self);
  // The relay is stored in the State, so a strong capture would make the two keep each other alive
  // until the relay is reset.
  std::weak_ptr<State> weak = state;

  // A tag taken in the panel goes to the server; the strip shows it once the server has it.
  ComPtr<ISkribTagMgr> tags;
  core_->QueryService(ISkribTagMgr::kIid, tags.PutVoid());
  auto taken_relay = lw::MakeControlEventRelay([weak, tags](DWORD, ILWElement*, IMVData* record) {
    std::shared_ptr<State> s = weak.lock();
    const std::u16string text = record ? record->Value(kTagRecommendText) : std::u16string();
    if (!s || text.empty()) return S_OK;
    auto answer = com::Make<AnswerThen>([weak, text](LONG result, IMVData* reply) {
      std::shared_ptr<State> s = weak.lock();
      if (!s) return;
      if (result == CALLBACK_RESULT_SUCCEED) {
        // The text alone is enough to show the tag; its id is added only when the answer brings a
        // record.
        s->strip->AppendTagItem(text);
        if (reply) s->strip->AddTag(text, reply->Value(TagKey::kTagId));
        s->ShowNone(false);
        return;
      }
      // Without a record the code is 0, which means the general failure message. A 3 keeps the tag
      // marked as taken, while 4 or any other code releases it.
      const BYTE refused = reply ? reply->Value(CmdKey::kResult, BYTE{0}) : BYTE{0};
      // The panel counted the tag as taken: unless the list holds it, it may be taken again.
      if (refused != kAlreadyListed) s->choices->RemoveMyTag(text);
      s->Tell(refused == kAlreadyListed ? u"Skrib:Skrib_Tag_Already_Have"
              : refused == kListFull    ? u"Skrib:Skrib_Tag_Upper_Limit"
                                        : u"Zimo:Tags_Failed");
    });
    ComPtr<IMVData> tag = Util::Data::CreateMVData();
    tag->Set(TagKey::kContent, text);
    // A request that cannot start is reported through the same answer object, so the tag is
    // released and the user told as for a server failure, and no more than once.
    if (!tags || FAILED(tags->AddTag(FALSE, tag.get(), answer.get()))) answer->OnReply(CALLBACK_RESULT_FAILED, nullptr);
    return S_OK;
  });
  if (auto events = QueryAs<ILWControlEvents>(state->choices.get()))
    events->AdviseEvent(kTagRecommendTaken, taken_relay.get());
  state->relays.push_back(ComPtr<IUnknown>(taken_relay.get()));

  // The panel knows the user's tags, so that it shows them taken and refuses one twice.
  auto own = com::Make<AnswerThen>([weak](LONG result, IMVData* reply) {
    std::shared_ptr<State> s = weak.lock();
    ComPtr<IMVArray> list =
        result == CALLBACK_RESULT_SUCCEED && reply ? reply->Value(TagLogicKey::kTagContent) : nullptr;
    if (!s || !list) return;
    s->choices->SetMyTagList(list.get());
    s->ShowNone(list->GetCount() == 0);
  });
  ComPtr<IMVArray> list;
  ComPtr<ISkribUserTagUpdateLogicMgr> logic;
  core_->QueryService(ISkribUserTagUpdateLogicMgr::kIid, logic.PutVoid());
  // S_OK means the list came back at once, so it is wrapped as a record and sent through the same
  // step as a later answer. A null list becomes an empty array, which makes the line for an empty
  // strip show.
  if (logic && logic->GetUserTag(self, list.Put(), own.get()) == S_OK) {
    ComPtr<IMVData> answer = Util::Data::CreateMVData();
    answer->Set(TagLogicKey::kTagContent, list ? list : Util::Data::CreateMVArray());
    own->OnReply(CALLBACK_RESULT_SUCCEED, answer.get());
  }
  state->strip->RefreshTags();
  window->ShowWindow(kShowNormal);
  state->choices->ShowFirstPage();
  // Stored last: the earlier failure returns leave state_ empty, and until here the local pointer
  // keeps the weak ones valid.
  state_ = std::move(state);
  return window;
}

}  // namespace zimo

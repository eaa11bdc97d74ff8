// The recommended-tag panel: categories of server configuration file 5, paged
// with a slide between two containers whose item buttons are kept for reuse.

#include "ui/search/api/tag_recommend_ctrl.h"

#include <vector>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/dialogs/api/message_box.h"
#include "data/config/api/server_config_reader.h"
#include "platform/lw/api/animation.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/text.h"
#include "platform/services/server_config_evt.h"
#include "platform/services/server_config_service.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

// Shows one category of recommended tags at a time and reports each tag the user takes, by a click
// or by typing. OnCreate binds the layout's controls and reads the configuration; the owner then
// hands over the user's tags and asks for the first page. A page turn flips active_, fills the
// container that is now active from its pool of buttons, and slides both containers. my_tags_ is
// the shared state: it decides how an item looks, whether a name is a duplicate and when the limit
// is reached, so it is set before a page is filled.
constexpr char16_t kLayout[] = u"\\Skrib\\Controls.xml|RecommendCtrl";
constexpr char16_t kLogTag[] = u"Skrib|Tag";
constexpr DWORD kConfigFile = 5;
constexpr DWORD kMaxTags = 10;
// Measured by Weight: 24 Latin letters fit, or 8 characters above 0xFF (8 * 3 = 24); a ninth makes
// 27 and is refused.
constexpr int kMaxWeight = 24;
constexpr UINT kWarningStyle = 0x30;
constexpr RECT kItemMargin{2, 2, 0, 0};
constexpr DWORD kSlideMs = 200, kSlideSteps = 5;
constexpr char16_t kTakenLook[] = u"com.mirevo.skrib:MyTagSelectPattern";
constexpr char16_t kFreeLook[] = u"com.mirevo.skrib:NotMyTagPattern";
constexpr char16_t kReportItem[] = u"BB0284E4-7023-49E8-AC02-468BF7158EA4";
constexpr char16_t kReportWritten[] = u"6C228A7A-6D49-408B-ABD7-B770374BF6DA";
constexpr char16_t kReportPrev[] = u"56B0BC71-9E90-4290-B91B-FFF95DA21215";
constexpr char16_t kReportNext[] = u"F13FBA26-796C-40EC-982A-E4C2CCAB424E";

inline constexpr Key<ComPtr<IMVArray>> kTypes{u"type"};
inline constexpr Key<std::u16string> kDesc{u"desc"};
inline constexpr Key<ComPtr<IMVArray>> kItems{u"item"};
inline constexpr Key<std::u16string> kName{u"name"};
inline constexpr Key<DWORD> kEditKeyCode{u"key"};

// Cuts only the space character at both ends; tabs and inner spaces stay. "  ab " gives a = 2, b =
// 4 and so "ab"; a text of spaces alone ends with a == b and gives an empty string.
std::u16string Trim(std::u16string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && s[a] == u' ') ++a;
  while (b > a && s[b - 1] == u' ') --b;
  return std::u16string(s.substr(a, b - a));
}

// Latin letters, digits and what else fits in a byte count one; other characters three.
int Weight(std::u16string_view text) {
  // Counts UTF-16 units, so a character stored as a surrogate pair weighs 6.
  int w = 0;
  for (char16_t c : text) w += c <= 0xFF ? 1 : 3;
  return w;
}

// Of names given twice in a category the last one stays.
void RemoveRepeatedNames(IMVArray* items) {
  // Changes the array in place. After a removal the next item moves into slot i, so i advances
  // only when nothing was removed: A, B, A loses its first A and becomes B, A.
  for (DWORD i = 0; i < items->GetCount();) {
    ComPtr<IMVData> item;
    items->GetAt(i, &item);
    const std::u16string name = item ? item->Value(kName) : std::u16string();
    bool later = false;
    for (DWORD j = i + 1; j < items->GetCount() && !later; ++j) {
      ComPtr<IMVData> other;
      later = items->GetAt(j, &other) && other && other->Value(kName) == name;
    }
    if (later) {
      items->RemoveAt(i);
    } else {
      ++i;
    }
  }
}

}  // namespace

class CSkribTagRecommendCtrl final : public lw::CLWControlImpl<ISkribTagRecommendCtrl, lw::FwdCalcSize>,
                                     public IMVServerConfigEvt {
  using Base = lw::CLWControlImpl<ISkribTagRecommendCtrl, lw::FwdCalcSize>;

 public:
  static constexpr CLSID kClsid = CLSID_SkribTagRecommendCtrl;

  // Updates can arrive from here on, before OnCreate has found the controls; LoadConfiguration
  // therefore tests the paging buttons for null.
  CSkribTagRecommendCtrl() { config_listener_ = Listen<IMVServerConfigEvt>(this); }

  // Both base interfaces bring their own IUnknown methods; these three overrides send them to one
  // implementation, so the object has a single reference count and identity.
  HRESULT QueryInterface(REFIID iid, void** out) override { return Base::QueryInterface(iid, out); }
  ULONG AddRef() override { return Base::AddRef(); }
  ULONG Release() override { return Base::Release(); }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"RecommendStackPanel", &stack_) || !lw::FindChildAs(self, u"CommendCrew", &desc_) ||
        !lw::FindChildAs(self, u"ItemContainerFirst", &containers_[0]) ||
        !lw::FindChildAs(self, u"ItemContainerSecond", &containers_[1]) ||
        !lw::FindChildAs(self, u"TitleStackPanel", &title_) || !lw::FindChildAs(self, u"InputButton", &input_) ||
        !lw::FindChildAs(self, u"PrePageButton", &prev_) || !lw::FindChildAs(self, u"NextPageButton", &next_) ||
        !lw::FindChildAs(self, u"AnimFrame", &anim_frame_) || !lw::FindChildAs(self, u"SearchEdit", &edit_)) {
      return E_FAIL;
    }
    // The one optional control: without it SizeContainer counts its height as 0.
    lw::FindChildAs(self, u"AddTagArea", &add_area_);
    page_ = 1;
    pages_ = 0;
    active_ = 0;
    direction_ = 0;
    my_tags_ = Util::Data::CreateMVArray();
    // Comes after the controls are found, because a failed read hides the paging buttons, and
    // after pages_ is reset, because a good read sets it.
    LoadConfiguration();
    events_.Connect(input_.get(), ControlEvent::kClick, &CSkribTagRecommendCtrl::OnAddWritten);
    events_.Connect(prev_.get(), ControlEvent::kClick, &CSkribTagRecommendCtrl::OnPrevious);
    events_.Connect(next_.get(), ControlEvent::kClick, &CSkribTagRecommendCtrl::OnNext);
    events_.Connect(edit_.get(), ControlEvent::kEditKey, &CSkribTagRecommendCtrl::OnEditKey);
    return S_OK;
  }

  HRESULT Destroy() override {
    // Keeps the object alive to the end of this method, even if cutting the connections below
    // drops the last outside reference.
    ComPtr<IUnknown> hold(Identity());
    // The relay's callback holds a plain this pointer, so it is cut off first: a slide still
    // running must not report its end to a destroyed control.
    lw::ResetRelay(slide_end_.get());
    events_.DisconnectAll();
    config_listener_ = Subscription();
    return Base::Destroy();
  }

  // ISkribTagRecommendCtrl
  HRESULT GetCurPage(DWORD* out) override {
    if (!out) return E_POINTER;
    *out = page_;
    return S_OK;
  }
  // Stores the number only; nothing is drawn and the paging buttons keep their state.
  HRESULT SetCurPage(DWORD page) override {
    page_ = page;
    return S_OK;
  }
  // Works on a clone, so tags added or removed here leave the caller's array unchanged. If cloning
  // fails the former list stays and the result is still S_OK. Items already on show keep their
  // look until they are placed again.
  HRESULT SetMyTagList(IMVArray* tags) override {
    if (!tags) return E_FAIL;
    ComPtr<IMVArray> copy;
    tags->Clone(copy.Put());
    if (copy) my_tags_ = copy;
    return S_OK;
  }
  // Fills the active container with category 0, without a slide. It leaves page_ alone while the
  // paging buttons follow page_, so a caller coming back from another page sets page 1 first.
  HRESULT ShowFirstPage() override {
    ComPtr<IMVArray> types = config_ ? config_->Value(kTypes) : ComPtr<IMVArray>();
    ComPtr<IMVData> first;
    if (!types || pages_ == 0 || !types->GetAt(0, &first) || !first) return S_OK;
    ShowCategory(first.get());
    RaiseEvent(kTagRecommendFirstPage, nullptr);
    UpdatePageButtons();
    return S_OK;
  }
  // Frees the item on the shown page, if there is one, and drops the first record with this text.
  // An unknown text is no error, and no event is raised.
  HRESULT RemoveMyTag(std::u16string_view text) override {
    if (text.empty()) return E_FAIL;
    if (auto item = ItemNamed(text)) Look(item.get(), false);
    for (DWORD i = 0; my_tags_ && i < my_tags_->GetCount(); ++i) {
      ComPtr<IMVData> tag;
      if (my_tags_->GetAt(i, &tag) && tag && tag->Value(kTagRecommendText) == text) {
        my_tags_->RemoveAt(i);
        break;
      }
    }
    return S_OK;
  }

  // IMVServerConfigEvt: a new file 5 applies from the next page turn on.
  HRESULT OnConfigUpdate(WORD category, DWORD id, DWORD flag) override {
    if (category != kServerConfigCommon || id != kConfigFile || flag != kServerConfigReplaced) return S_OK;
    SKLOG(3, kLogTag, u"%s", u"the recommended-tag configuration was updated, updating starts");
    LoadConfiguration();
    SKLOG(3, kLogTag, u"%s", u"updating the recommended tags ended");
    return S_OK;
  }
  HRESULT OnReserved1() override { return S_OK; }
  HRESULT OnReserved2() override { return S_OK; }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (!event) return E_POINTER;
    if (event->id == FrameEvent::kSizeChanged) {
      SizeContainer();
    }
    return FwdEventHandler::OnEvent(sender, event, handled, result);
  }
  // The offered size is ignored: the control is as large as its stack panel.
  HRESULT CalcSize(LONG, LONG, SIZE* out) override {
    if (!out || !stack_) return E_FAIL;
    return stack_->GetSize(out);
  }

 protected:
  bool QueryExtra(REFIID iid, void** out) override {
    if (iid == IMVServerConfigEvt::kIid) {
      *out = static_cast<IMVServerConfigEvt*>(this);
      return true;
    }
    return Base::QueryExtra(iid, out);
  }

 private:
  void LoadConfiguration() {
    ComPtr<IMVData> config;
    // On failure config_ and pages_ keep their former values. The first-page event is raised all
    // the same, so a listener waiting for it still hears from the panel.
    if (!ReadCommonServerConfig(kConfigFile, config.Put()) || !config) {
      SKLOG(3, kLogTag, u"%s", u"reading the recommended-tag configuration failed");
      if (prev_) prev_->SetHidden(TRUE);
      if (next_) next_->SetHidden(TRUE);
      RaiseEvent(kTagRecommendFirstPage, nullptr);
      return;
    }
    config_ = config;
    // One category makes one page.
    if (ComPtr<IMVArray> types = config_->Value(kTypes)) pages_ = types->GetCount();
  }

  ILWPanel* Active() { return containers_[active_].get(); }

  void ShowCategory(IMVData* category) {
    if (desc_) desc_->SetText(category->Value(kDesc));
    ILWPanel* box = Active();
    if (!box) return;
    box->BeginUpdate();
    // Must run before the items are placed: it refills the pool PlaceItem draws from and hides
    // what the container showed last time.
    RecycleItems(active_);
    if (ComPtr<IMVArray> items = category->Value(kItems)) {
      RemoveRepeatedNames(items.get());
      for (DWORD i = 0; i < items->GetCount(); ++i) {
        ComPtr<IMVData> item;
        if (!items->GetAt(i, &item) || !item) continue;
        const std::u16string name = item->Value(kName);
        if (!name.empty()) PlaceItem(name);
      }
    }
    box->EndUpdate();
  }

  // Returns the container's buttons to its pool; they stay its children, hidden. Walking from the
  // last child to the first leaves the first child at the back of the pool, where PlaceItem takes
  // from, so names fill the buttons in child order: children A, B, C give the pool C, B, A, and A
  // is used first.
  void RecycleItems(int which) {
    ILWPanel* box = containers_[which].get();
    DWORD n = 0;
    box->GetChildCount(&n);
    auto& pool = pools_[which];
    for (DWORD i = n; i-- > 0;) {
      ComPtr<ILWElement> child;
      box->GetChildAt(i, child.Put());
      auto button = child.As<ILWButton>();
      if (!button) continue;
      bool pooled = false;
      // Buttons the last page did not need are still in the pool and still children. Adding one
      // again would let PlaceItem give the same button to two names.
      for (auto& b : pool) pooled = pooled || b.get() == button.get();
      if (!pooled) pool.push_back(button);
      button->SetHidden(TRUE);
    }
    shown_[which].clear();
  }

  // Each container has its own pool because a button stays a child of the container it was made
  // for. A reused button is already a child and already connected; connecting it again would
  // handle one click twice.
  void PlaceItem(const std::u16string& name) {
    auto& pool = pools_[active_];
    ComPtr<ILWButton> button;
    if (!pool.empty()) {
      button = pool.back();
      pool.pop_back();
    } else {
      button = Util::Core::CreateObject<ILWButton>();
      if (!button || FAILED(button->OnCreate(QueryAs<ILWElement>(Active()).get(), nullptr))) return;
      Active()->AddChild(button.get());
      events_.ConnectEx(button.get(), ControlEvent::kClick, &CSkribTagRecommendCtrl::OnItemClick);
    }
    button->SetText(name);
    // The name is the key by which ItemNamed finds the button and OnItemClick learns which tag was
    // meant.
    button->SetName(name);
    button->SetMargin(kItemMargin);
    Look(button.get(), HasTag(name));
    button->SetHidden(FALSE);
    shown_[active_].push_back(button);
  }

  // A taken item is disabled, which is why OnItemClick needs no duplicate check of its own.
  void Look(ILWButton* button, bool taken) {
    button->SetClass(taken ? kTakenLook : kFreeLook);
    button->SetCursor(taken ? u"arrow" : u"hand");
    button->Enable(taken ? FALSE : TRUE);
  }

  // Exact comparison: names that differ only in letter case are different tags.
  bool HasTag(std::u16string_view text) {
    for (DWORD i = 0; my_tags_ && i < my_tags_->GetCount(); ++i) {
      ComPtr<IMVData> tag;
      if (my_tags_->GetAt(i, &tag) && tag && tag->Value(kTagRecommendText) == text) return true;
    }
    return false;
  }

  // Searches the shown page only. Items of other pages need no change, as PlaceItem asks HasTag
  // again when they are next filled.
  ComPtr<ILWButton> ItemNamed(std::u16string_view name) {
    for (auto& b : shown_[active_]) {
      std::u16string n;
      b->GetName(&n);
      if (n == name) return b;
    }
    return nullptr;
  }

  void OnNext(IMVData*) {
    FireReport(kReportNext);
    // Both buttons are off while the page is built. On success UpdatePageButtons sets them from
    // page_; otherwise both are enabled again below.
    prev_->Enable(FALSE);
    next_->Enable(FALSE);
    if (page_ < pages_) {
      ++page_;
      direction_ = 1;
      // Flipped before filling, so the old page stays whole in the other container and can slide
      // out.
      active_ = 1 - active_;
      if (ShowCurrentPage()) return;
    }
    prev_->Enable(TRUE);
    next_->Enable(TRUE);
  }
  void OnPrevious(IMVData*) {
    FireReport(kReportPrev);
    prev_->Enable(FALSE);
    next_->Enable(FALSE);
    if (page_ >= 2) {
      direction_ = 0;
      --page_;
      active_ = 1 - active_;
      if (ShowCurrentPage()) return;
    }
    prev_->Enable(TRUE);
    next_->Enable(TRUE);
  }
  bool ShowCurrentPage() {
    ComPtr<IMVArray> types = config_ ? config_->Value(kTypes) : ComPtr<IMVArray>();
    ComPtr<IMVData> category;
    // page_ counts from 1 and the array from 0: page 3 reads index 2.
    if (!types || !types->GetAt(page_ - 1, &category) || !category) return false;
    ShowCategory(category.get());
    SlidePages();
    UpdatePageButtons();
    return true;
  }
  void UpdatePageButtons() {
    // With 3 pages, page 1 enables only next, page 2 both and page 3 only previous; with no pages
    // and page_ at 1 both are off.
    if (prev_) prev_->Enable(page_ != 1 ? TRUE : FALSE);
    if (next_) next_->Enable(pages_ > page_ ? TRUE : FALSE);
  }

  // The old page slides out of sight and the new one in from the other side.
  void SlidePages() {
    // active_ already names the incoming container here, so the other index is the outgoing one.
    ILWPanel* old_box = containers_[1 - active_].get();
    ILWPanel* new_box = Active();
    SIZE self{};
    SelfFrame()->GetSize(&self);
    // The coming box is hidden until it slides in: it takes the room the shown one has, and slides at that size.
    SizeContainer();
    const SIZE box = lw::LaidOutSize(new_box);
    RECT at{};
    SelfFrame()->GetRect(&at);
    const RECT screen = Util::LW::GetWorkArea(POINT{at.left, at.top});
    const LONG s = screen.right - screen.left, w = self.cx;
    RECT from{};
    old_box->GetWindowPos(&from);
    // The old box travels a full work-area width, the new one only the panel's width. With a work
    // area 1920 wide and a panel of 300, next moves the old box to -1920 and the new one from 300
    // to 0; previous mirrors the signs.
    const LONG target = direction_ == 1 ? -s : s;
    const LONG start = direction_ == 1 ? w : -w;
    new_box->SetHidden(FALSE);
    slide_old_ = Move(old_box, from, RECT{target, 0, target + (from.right - from.left), from.bottom - from.top});
    slide_new_ = Move(new_box, RECT{start, 0, start + box.cx, box.cy}, RECT{0, 0, box.cx, box.cy});
    // Only the outgoing box reports its end, and the sink is set before Start so that the end
    // cannot be missed.
    if (slide_old_) slide_old_->SetSink(slide_end_.get());
    if (slide_new_) slide_new_->Start();
    if (slide_old_) slide_old_->Start();
  }
  ComPtr<ILWMoveAnimation> Move(ILWPanel* box, const RECT& from, const RECT& to) {
    ComPtr<ILWMoveAnimation> a;
    Util::LW::CreateObject(ILWMoveAnimation::kIid, ILWMoveAnimation::kIid, a.PutVoid());
    if (!a) return nullptr;
    a->SetTarget(box);
    a->SetFromTo(from, to);
    a->SetTiming(kSlideMs, kSlideSteps);
    return a;
  }
  HRESULT OnSlideState(IUnknown*, DWORD state) {
    if (state != kAnimationEnded) return S_OK;
    ILWPanel* old_box = containers_[1 - active_].get();
    old_box->BeginUpdate();
    DWORD n = 0;
    old_box->GetChildCount(&n);
    for (DWORD i = 0; i < n; ++i) {
      ComPtr<ILWElement> child;
      old_box->GetChildAt(i, child.Put());
      // Hides the items, not the container; they stay in shown_ until RecycleItems returns them to
      // the pool on this container's next turn.
      if (auto f = child.As<ILWFrame>()) f->SetHidden(TRUE);
    }
    old_box->EndUpdate();
    SizeContainer();
    return S_OK;
  }

  void SizeContainer() {
    if (!stack_ || !anim_frame_ || !title_ || !Active()) return;
    SIZE stack{}, title{}, add{};
    stack_->GetSize(&stack);
    title_->GetSize(&title);
    if (add_area_) add_area_->GetSize(&add);
    RECT inset{};
    anim_frame_->GetMargin(&inset);
    // Only the active container is sized, so a newly active one needs this call before it slides
    // in. A stack of 300 x 400 with side margins of 5, a title of 30 and an add area of 40 leaves
    // 290 x 330.
    Active()->SetSize(stack.cx - inset.left - inset.right, stack.cy - title.cy - add.cy);
  }

  void OnItemClick(DWORD, ILWElement* sender, IMVData*) {
    FireReport(kReportItem);
    auto button = QueryAs<ILWButton>(sender);
    std::u16string name;
    if (button) button->GetName(&name);
    if (name.empty()) return;
    // Tested before the look changes, so a refused item stays free. With 9 tags the tenth is still
    // accepted; with 10 the click is refused.
    if (my_tags_->GetCount() >= kMaxTags) return Refuse(u"Skrib_Tag_Upper_Limit");
    Look(button.get(), true);
    Take(name);
  }

  void OnAddWritten(IMVData*) { AddWrittenTag(); }
  // Enter in the edit, which tells its keys as events before it handles them.
  void OnEditKey(IMVData* params) {
    if (params && params->Value(kEditKeyCode) == kVkReturn) AddWrittenTag();
  }
  void AddWrittenTag() {
    // The message box and the event below run code outside this control that may release it; the
    // reference keeps the members valid until the method returns.
    ComPtr<IUnknown> hold(Identity());
    std::u16string raw;
    edit_->GetText(&raw);
    const std::u16string text = Trim(raw);
    if (text.empty()) {
      edit_->SetText(u"");
      edit_->Invalidate(FALSE);
      return;
    }
    if (my_tags_->GetCount() >= kMaxTags) return Refuse(u"Skrib_Tag_Upper_Limit");
    if (HasTag(text)) return Refuse(u"Skrib_Tag_Already_Have");
    if (Weight(text) > kMaxWeight) return Refuse(u"Skrib_Tag_Over_Length");
    // Cleared only after every check has passed, so a refused text stays in the edit for
    // correction.
    edit_->SetText(u"");
    edit_->SetDefaultText(LoadPluginString(u"Skrib_Tag_WriteMyTag"));
    // A typed name may also be on the shown page; its item is then marked as taken, as if it had
    // been clicked.
    if (auto item = ItemNamed(text)) Look(item.get(), true);
    FireReport(kReportWritten);
    Take(text);
  }
  void Take(const std::u16string& text) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kTagRecommendText, text);
    // Added before the event is raised, so the list already counts the tag when listeners run.
    // List and event share the same record.
    my_tags_->Append(record);
    RaiseEvent(kTagRecommendTaken, record.get());
  }
  void Refuse(const char16_t* why) {
    const CMVStringW title = LoadPluginString(u"Skrib_Tag_Title");
    const CMVStringW text = LoadPluginString(why);
    Util::Skrib::MessageBoxExW(SelfFrame(), text.c_str(), title.c_str(), kWarningStyle, nullptr, nullptr);
    if (edit_) edit_->SetDefaultText(LoadPluginString(u"Skrib_Tag_WriteMyTag"));
  }

  DWORD page_ = 1, pages_ = 0;
  // active_ is 0 or 1, the index into containers_, pools_ and shown_. direction_ is 1 for a turn
  // to the next page and 0 for one to the previous.
  int active_ = 0, direction_ = 0;
  ComPtr<IMVData> config_;
  ComPtr<IMVArray> my_tags_;
  // A button made by PlaceItem is in one of the two lists of its container: in shown_ while it
  // carries a name of the current filling, in pools_ while it waits for reuse.
  std::vector<ComPtr<ILWButton>> pools_[2], shown_[2];
  ComPtr<ILWPanel> stack_, title_, containers_[2], add_area_;
  ComPtr<ILWStatic> desc_;
  ComPtr<ILWFrame> anim_frame_;
  ComPtr<ILWButton> input_, prev_, next_;
  ComPtr<ILWEdit> edit_;
  // Held as members so that the animations outlive SlidePages; the next page turn replaces them.
  ComPtr<ILWMoveAnimation> slide_old_, slide_new_;
  ComPtr<ILWAnimationSink> slide_end_ =
      lw::MakeAnimationRelay([this](IUnknown* animation, DWORD state) { return OnSlideState(animation, state); });
  CControlEventSink<CSkribTagRecommendCtrl> events_{this};
  Subscription config_listener_;
};

SKRIB_OBJECT_ENTRY(CSkribTagRecommendCtrl);
SKRIB_OBJECT_ALIAS(CSkribTagRecommendCtrl, ISkribTagRecommendCtrl::kIid);
SKRIB_LW_CLASS(CSkribTagRecommendCtrl, u"SkribTagRecommendCtrl");

// The topic search: a page of topic ids from the topic search, then their
// information from the topic manager, bound into fifteen topic rows a panel and
// marked followed or not from the own followed topics, fetched once.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/api/events.h"
#include "core/api/log.h"
#include "discover/api/search_codec.h"
#include "discover/api/search_mgr.h"
#include "discover/api/topic_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/services/contact.h"
#include "ui/items/api/share_resource_mgr.h"
#include "ui/pages/api/my_topic_page.h"
#include "ui/search/api/search_logic.h"
#include "ui/shell/api/page_types.h"
#include "ui/shell/api/shell_evt.h"

namespace {

// The key under which the rows' follow and unfollow events carry their topic id.
inline constexpr Key<UINT64> kEventTopicId{u"u64TopicId"};
// The topic id 0 in the followed set: the list was fetched and is empty.
constexpr UINT64 kFetchedEmpty = 0;

// One row of a panel and the topic it shows; id 0 marks a free row. shown_ holds copies that share
// the row's item, but a later change to a copy's count or followed mark does not reach the slot.
struct TopicItemInfo {
  UINT64 id = 0;
  DWORD fans = 0;
  DWORD msgs = 0;
  BOOL followed = FALSE;
  std::u16string name;
  ComPtr<ITopicListItem> item;
};

// "cats" becomes "#cats#". Used for display only; the stored name stays bare.
std::u16string Marked(const std::u16string& name) { return u"#" + name + u"#"; }

}  // namespace

// Fills a page in two steps. OnSearchReply keeps the topic ids in ids_ and asks the topic manager
// about them; OnTopicInfoReply keeps the answer in pages_ and binds it. Both maps are needed for a
// page: ids_ gives the order of the rows, pages_ their content. A new search normally fills the
// panel in view, and later pages go to the other one, which then becomes current. Whether a topic
// is followed comes from followed_, or from a question for that topic while the set is unknown.
class CSearchTopicLogic final : public CSearchLogicBase {
 public:
  CSearchTopicLogic() {
    search_sink_->SetHandler(&CSearchTopicLogic::OnSearchReply);
    info_sink_->SetHandler(&CSearchTopicLogic::OnTopicInfoReply);
    state_sink_->SetHandler(&CSearchTopicLogic::OnTopicFollowStateReply);
    followed_sink_->SetHandler(&CSearchTopicLogic::OnFollowedTopicListReply);
  }
  ~CSearchTopicLogic() override {
    // Cut before the rows are destroyed, so that no row event reaches a half-destroyed logic.
    items_events_.DisconnectAll();
    // The items go with the logic, those that another kind's tab took off the panels too.
    for (auto& slots : slots_) {
      for (TopicItemInfo& slot : slots) {
        if (ComPtr<ILWElement> item = QueryAs<ILWElement>(slot.item.get())) item->Destroy();
      }
    }
  }

  void Search(const std::u16string& text, IMVData* request) override {
    // Runs on the old text_: it hides the rows of the previous search and asks for the followed
    // topics if they are unknown.
    ResetView();
    requested_page_ = 1;
    SetCurPage(1);
    page_turn_ = FALSE;
    fresh_ = TRUE;
    // Lets the first page go into the panel in view instead of the other one.
    first_bind_ = TRUE;
    ComPtr<IMVData> announce = Util::Data::CreateMVData();
    announce->Set(SearchRequestKey::kText, text);
    announce->Set(SearchRequestKey::kType, static_cast<INT>(ESearchType::kTopic));
    Fire(&ISkribPageItemEvt::UpdateCurPageData, ESKPAGE_RESULT_SEARCH, UINT64{0}, announce.get());
    // Must read text_ before the new words replace it.
    if (text_.empty()) first_search_ = TRUE;
    // With the map empty, a follow state that arrives late for a topic of the old search finds no
    // row to change.
    shown_.clear();
    pages_.clear();
    ids_.clear();
    // Topic information still under way for the old words is dropped from here on.
    info_cookie_ = 0;
    text_ = text;
    total_ = 0;
    SetTotalCount(0);
    SendSearch(request);
  }

  void RebindStackPanels(DWORD panel_index) override {
    // The rows themselves were kept in slots_ when UnbindStackPanel took them off, so they only
    // need to be attached again.
    SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the topic search binds its items to the panels again"));
    AttachPanelItems(0);
    AttachPanelItems(1);
    panel_index_ = panel_index;
  }
  void SetCurPanelIndex(DWORD panel_index) override { panel_index_ = panel_index; }
  DWORD GetCurPanelIndex() override { return panel_index_; }

  void ResetView() override {
    HideErrorControl();
    // Empty means not known. A fetched list with no topics leaves kFetchedEmpty in the set, so it
    // is not asked for again here.
    if (followed_.empty()) {
      SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the followed topics are asked for while none are known"));
      if (ComPtr<ISkribTopicMgr> topics = TopicMgr()) topics->FetchMyCollectedTopics(followed_sink_.get());
    }
    if (!text_.empty()) {
      if (panel_index_ <= 1) HidePanelItems(panel_index_, panel_index_);
      ShowStackPanel(panel_index_);
      HideResultControlItem();
      HideTurnPageControl();
    }
  }

  void LoadPage(DWORD page) override {
    requested_page_ = page;
    // OnTopicInfoReply files its data under requested_page_. Without this reset, information asked
    // for page 2 could arrive after a move to page 3 and be stored as page 3.
    info_cookie_ = 0;
    auto found = pages_.find(page);
    SKLOG(3, kSearchLogTag, u"topic key %s, page %lu, in the local cache: %d", CMVStringW(text_).c_str(), page,
          static_cast<int>(found != pages_.end()));
    // A page in pages_ has its ids in ids_ as well, since OnTopicInfoReply refuses to store one
    // without them.
    if (found != pages_.end()) {
      ShowTopicPage(found->second.get());
      return;
    }
    SendSearch(nullptr);
  }

  // Here the flag is just passed on to ShowError; the panel is chosen from first_bind_,
  // first_search_ and panel_index_.
  void MarkPageTurn() override { page_turn_ = TRUE; }

  // Makes no rows; they come one at a time through CreateItemCtrl.
  void InitStackPanels(ILWPanel* first, ILWPanel* second) override {
    panels_[0] = first;
    panels_[1] = second;
    first_bind_ = FALSE;
    panel_index_ = 0;
  }

  // Adds one row to the panel. The order of the calls matters: the n-th row made for a panel later
  // shows the n-th topic of a page.
  void CreateItemCtrl(ILWPanel* panel, DWORD panel_index, DWORD) override {
    if (panel_index > 1) return;
    ComPtr<ITopicListItem> item;
    if (!CreateObjectByIid(CLSID_TopicListItem, ITopicListItem::kIid, item.PutVoid()) || !item) return;
    ComPtr<ILWImage> background;
    if (SUCCEEDED(CShareResourceMgr::GetInstance().GetImage(ShareRes::kMsgItemBG, background.Put())) && background)
      item->OnCreate(QueryAs<ILWElement>(panel).get(), nullptr);
    items_events_.Connect(item.get(), kTopicRowFollowed, &CSearchTopicLogic::OnItemTopicFollowed);
    items_events_.Connect(item.get(), kTopicRowUnfollowed, &CSearchTopicLogic::OnItemTopicUnfollowed);
    item->SetBackgroundImage(CShareResourceMgr::GetInstance().GetImageRef(ShareRes::kMsgItemBG));
    // Stays hidden until FillTopicPanel has a topic for it.
    item->SetHidden(TRUE);
    TopicItemInfo slot;
    slot.item = item;
    slots_[panel_index].push_back(slot);
  }

  void UnbindStackPanel(ILWPanel* panel, DWORD panel_index) override {
    if (!panel || panel_index > 1) return;
    panel->BeginUpdate();
    // The slots keep their items, so the same rows can be attached again later.
    for (auto& slot : slots_[panel_index]) panel->RemoveChild(QueryAs<ILWElement>(slot.item.get()).get());
    panel->EndUpdate();
  }

 private:
  // May return null, so callers test the result.
  static ComPtr<ISkribTopicMgr> TopicMgr() {
    ComPtr<ISkribTopicMgr> topics;
    GetTopicMgr(topics.Put());
    return topics;
  }

  void SendSearch(IMVData* request) {
    auto searches = Util::Core::GetService<ISkribSearchMgr>();
    if (!searches) return;
    if (FAILED(searches->FuzzySearchTopic(CMVBSTR(text_).get(), requested_page_, search_sink_.get(), request)))
      ShowError(page_turn_);
  }

  // A reply that names another page or other words than those now awaited is an earlier request's.
  bool IsAwaited(IMVData* reply) const {
    ComPtr<IMVData> sent = reply ? reply->Value(SearchResultKey::kSendData) : nullptr;
    // A reply without its sent data is accepted, and so is a null one, which OnSearchReply then
    // treats as a failure.
    if (!sent) return true;
    // Filled with the awaited values first, so that only a field really read from the request can
    // differ. If "cats" was sent and text_ is now "dogs", the words differ and the reply is
    // dropped, even if both are page 1.
    DWORD page = requested_page_;
    std::u16string words = text_;
    sent->Get(SearchKey::kPageId, &page);
    sent->Get(SearchKey::kKeyword, &words);
    return page == requested_page_ && words == text_;
  }

  HRESULT OnSearchReply(LONG result, UINT_PTR, IMVData* reply) {
    if (GetViewSearchType() != static_cast<INT>(ESearchType::kTopic)) return S_OK;
    if (!IsAwaited(reply)) {
      SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"a topic reply for an earlier request is dropped"));
      return S_OK;
    }
    if (result != CALLBACK_RESULT_SUCCEED || !reply) {
      ShowError(page_turn_);
      return S_OK;
    }
    ComPtr<IMVData> page = reply->Value(SearchResultKey::kReplyData);
    if (!page) return S_OK;
    // fresh_ is not cleared here, because ShowTopicPage and BindTopicPage still have to know that
    // this is the first page of the search.
    if (fresh_) {
      total_ = page->Value(SearchKey::kTotal);
      SetCurPage(page->Value(SearchKey::kPageId, requested_page_));
      SetTotalCount(total_);
      if (total_ == 0) {
        SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the current search found no topic"));
        ShowError(page_turn_);
        return S_OK;
      }
    }
    ComPtr<IMVArray> ids = page->Value(SearchKey::kMsgIds);
    if (!ids) return S_OK;
    SKLOG(3, kSearchLogTag, u"page %lu: the server gave %lu topic ids", requested_page_, ids->GetCount());
    if (ids->GetCount() == 0) {
      ShowError(page_turn_);
      return S_OK;
    }
    ComPtr<IMVArray> kept;
    ids->Clone(kept.Put());
    // Stored before the information is asked for: OnTopicInfoReply drops an answer for a page with
    // no ids, and FillTopicPanel reads the row order from here.
    ids_[requested_page_] = kept;
    ComPtr<ISkribTopicMgr> topics = TopicMgr();
    if (!topics) return S_OK;
    DWORD cookie = 0;
    if (FAILED(topics->FetchInfoOfTopic(ids.get(), info_sink_.get(), &cookie, nullptr))) {
      ShowError(page_turn_);
      return S_OK;
    }
    // From now on only information that carries this cookie is accepted.
    info_cookie_ = cookie;
    return S_OK;
  }

  HRESULT OnTopicInfoReply(LONG result, UINT_PTR cookie, IMVData* reply) {
    if (GetViewSearchType() != static_cast<INT>(ESearchType::kTopic)) return S_OK;
    // Cookie 0 means that nothing is awaited. If page 2 was asked for with cookie 7 and LoadPage
    // then set the cookie to 0, the answer with 7 stops here.
    if (info_cookie_ == 0 || cookie != info_cookie_ || !ids_.count(requested_page_)) {
      SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"topic information for an earlier request is dropped"));
      return S_OK;
    }
    if (result == CALLBACK_RESULT_SUCCEED && reply) {
      SKLOG(3, kSearchLogTag, u"the topics of page %lu go into the local cache", requested_page_);
      // The reply itself is kept, and CountFollower later changes the follower counts inside it.
      pages_[requested_page_] = reply;
      ShowTopicPage(reply);
      return S_OK;
    }
    ShowError(page_turn_);
    return S_OK;
  }

  void ShowTopicPage(IMVData* reply) {
    if (!reply) return;
    // Used to see that the panel exists and to bracket the hiding below; BindTopicPage works out
    // for itself which panel to fill.
    DWORD receiving = kNoPanelIndex;
    if (first_bind_) {
      receiving = panel_index_ == 0 ? 0 : 1;
    } else if (panel_index_ == 0) {
      receiving = 1;
    } else if (panel_index_ == 1 || panel_index_ == kNoPanelIndex) {
      receiving = 0;
    }
    if (receiving == kNoPanelIndex || !panels_[receiving]) return;
    // Hides the rows of the page being left, so its panel is blank when its turn comes again:
    // after a page of 15 topics, a page of 4 shows no old rows below the fourth. For a fresh
    // search ResetView has done this already.
    if (!fresh_ && panel_index_ <= 1) HidePanelItems(receiving, panel_index_);
    BindTopicPage(reply);
  }

  void BindTopicPage(IMVData* reply) {
    ComPtr<IMVArray> info = reply->Value(TopicKey::kInfo);
    if (!info) return;
    // fill is the panel that gets the rows, after is the index that is current afterwards, and
    // same tells ShowFullResult that the panel did not change. A search begun on panel 0 fills 0
    // in place; page 2 fills 1 and moves there; page 3 fills 0 and moves back.
    DWORD fill = kNoPanelIndex, after = panel_index_;
    BOOL same = FALSE;
    if (panel_index_ == 0 && first_bind_) {
      fill = 0;
      same = TRUE;
      first_bind_ = FALSE;
    } else if (panel_index_ == 0) {
      fill = 1;
      after = 1;
    } else if ((panel_index_ == 1 || panel_index_ == kNoPanelIndex) && first_search_) {
      fill = 0;
      after = 0;
      first_search_ = FALSE;
    } else if ((panel_index_ == 1 || panel_index_ == kNoPanelIndex) && first_bind_) {
      fill = 1;
      same = TRUE;
      first_bind_ = FALSE;
    } else if (panel_index_ == 1) {
      fill = 0;
      after = 0;
    } else if (panel_index_ == kNoPanelIndex) {
      fill = 0;
      after = 0;
      same = TRUE;
    }
    if (fill != kNoPanelIndex) {
      FillTopicPanel(fill, info.get());
      panel_index_ = after;
    }
    // The total is shown together with the first rows, not when the ids arrive. If the page has
    // gone over to another kind, fresh_ stays set and nothing more is shown.
    if (fresh_) {
      if (GetViewSearchType() != static_cast<INT>(ESearchType::kTopic)) {
        SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the page shows another kind than topics"));
        return;
      }
      ShowResultControlItem(total_);
      fresh_ = FALSE;
    }
    ShowFullResult(same);
  }

  // Follows the order of the ids, not that of the records, and looks up the record for each id.
  // With ids 7, 9, 4 and records for 4 and 7 only, row 0 shows 7, row 1 is skipped and row 2 shows
  // 4; rows do not close up over a gap.
  void FillTopicPanel(DWORD panel_index, IMVArray* info) {
    auto found = ids_.find(requested_page_);
    if (found == ids_.end()) return;
    IMVArray* ids = found->second.get();
    const DWORD n = ids->GetCount();
    SKLOG(3, kSearchLogTag, u"page %lu binds %lu topics", requested_page_, n);
    ILWPanel* panel = panels_[panel_index].get();
    panel->BeginUpdate();
    auto& slots = slots_[panel_index];
    // Stops at the shorter of the two: 20 ids and 15 rows bind 15 topics.
    for (DWORD i = 0; i < slots.size() && i < n; ++i) {
      UINT64 id = 0;
      if (!ids->GetAt(i, &id)) continue;
      ComPtr<IMVData> record;
      for (DWORD r = 0; r < n && r < info->GetCount(); ++r) {
        ComPtr<IMVData> candidate;
        if (info->GetAt(r, &candidate) && candidate && candidate->Value(TopicKey::kTopicId) == id) {
          record = candidate;
          break;
        }
      }
      if (!record) continue;
      const std::u16string name = record->Value(TopicKey::kText);
      if (name.empty()) continue;
      TopicItemInfo& slot = slots[i];
      slot.id = id;
      slot.fans = record->Value(TopicKey::kFollowers);
      slot.msgs = record->Value(TopicKey::kMessages);
      slot.name = name;
      if (!slot.item) continue;
      // Must come before CheckTopicFollowed, which finds the topic in shown_ and fills the row
      // from that entry.
      shown_[id] = slot;
      CheckTopicFollowed(id);
      slot.item->SetHidden(FALSE);
    }
    panel->EndUpdate();
  }

  // Marks a topic from followed_ when the set is known, and otherwise asks the server about this
  // one topic, to be answered in OnTopicFollowStateReply. If the set holds only kFetchedEmpty it
  // is not empty, so topic 7 is marked as not followed without a request.
  void CheckTopicFollowed(UINT64 id) {
    auto shown = shown_.find(id);
    if (followed_.empty()) {
      SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the followed topics are not known here: the server is asked"));
      // Shown at once as not followed, so that a reused row never keeps an earlier page's topic.
      if (shown != shown_.end()) {
        shown->second.followed = FALSE;
        Show(shown->second);
      }
      if (ComPtr<ISkribTopicMgr> topics = TopicMgr())
        topics->FetchWeatherCollectedTopic(Util::Contact::GetSelfUin(), id, state_sink_.get());
      return;
    }
    const bool followed = followed_.count(id) != 0;
    SKLOG(3, kSearchLogTag, u"topic followed: %d", static_cast<int>(followed));
    if (shown == shown_.end()) return;
    shown->second.followed = followed ? TRUE : FALSE;
    Show(shown->second);
  }

  // Writes the whole row anew from the entry, so change the entry first and call this afterwards.
  static void Show(const TopicItemInfo& topic) {
    if (!topic.item) return;
    topic.item->Init(topic.id, Marked(topic.name).c_str(), topic.fans, topic.msgs, topic.followed);
    topic.item->SetHidden(FALSE);
  }

  HRESULT OnTopicFollowStateReply(LONG, UINT_PTR, IMVData* reply) {
    if (!reply) return S_OK;
    const UINT64 id = reply->Value(TopicKey::kTopicId);
    const BYTE flag = reply->Value(TopicKey::kFlag);
    // The panel is only needed for the update bracket; with no valid index the row is still
    // updated.
    ILWPanel* panel = panel_index_ <= 1 ? panels_[panel_index_].get() : nullptr;
    if (panel) panel->BeginUpdate();
    auto shown = shown_.find(id);
    // A topic no longer in shown_, for instance after a new search, is passed over.
    if (shown != shown_.end()) {
      shown->second.followed = flag ? TRUE : FALSE;
      Show(shown->second);
    }
    if (panel) panel->EndUpdate();
    return S_OK;
  }

  HRESULT OnFollowedTopicListReply(LONG result, IMVData* reply) {
    // followed_ stays as it was. If it is empty, CheckTopicFollowed goes on asking topic by topic,
    // and the next ResetView asks for the list again.
    if (result != CALLBACK_RESULT_SUCCEED || !reply) {
      SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the followed topics did not come: each topic is asked for alone"));
      return S_OK;
    }
    ComPtr<IMVArray> list = reply->Value(TopicKey::kCollected);
    if (!list) return S_OK;
    // Without this mark a user who follows nothing would look the same as a list that never came.
    if (list->GetCount() == 0) followed_.insert(kFetchedEmpty);
    for (DWORD i = 0; i < list->GetCount(); ++i) {
      ComPtr<IMVData> topic;
      if (list->GetAt(i, &topic) && topic) followed_.insert(topic->Value(TopicKey::kTopicId));
    }
    return S_OK;
  }

  void OnItemTopicFollowed(IMVData* record) {
    const UINT64 id = record ? record->Value(kEventTopicId) : 0;
    // Id 0 must not get into the set this way, since there it stands for a fetched empty list.
    if (id == 0) return;
    followed_.insert(id);
    CountFollower(id, true);
  }
  void OnItemTopicUnfollowed(IMVData* record) {
    const UINT64 id = record ? record->Value(kEventTopicId) : 0;
    if (id == 0) return;
    // If this takes out the last entry, the set counts as unknown again and ResetView fetches the
    // list anew.
    followed_.erase(id);
    CountFollower(id, false);
  }

  // The row counted the user in or out itself; the cached pages and the shown topic
  // follow it, so that the page shows the same count when it comes back.
  void CountFollower(UINT64 id, bool in) {
    // Going out stops at 0, because an unsigned count would wrap round to a huge number: 5 becomes
    // 4, and 0 stays 0.
    auto counted = [in](DWORD fans) { return in ? fans + 1 : fans > 0 ? fans - 1 : 0; };
    // Goes through all cached pages, since the topic may be on more than one of them.
    for (auto& [page, reply] : pages_) {
      ComPtr<IMVArray> info = reply->Value(TopicKey::kInfo);
      for (DWORD i = 0; info && i < info->GetCount(); ++i) {
        ComPtr<IMVData> topic;
        if (info->GetAt(i, &topic) && topic && topic->Value(TopicKey::kTopicId) == id)
          topic->Set(TopicKey::kFollowers, counted(topic->Value(TopicKey::kFollowers)));
      }
    }
    // Changes the entry without calling Show, as the row has already updated its own count.
    if (auto shown = shown_.find(id); shown != shown_.end()) shown->second.fans = counted(shown->second.fans);
  }

  void AttachPanelItems(DWORD panel_index) {
    ILWPanel* panel = panels_[panel_index].get();
    if (!panel) return;
    SKLOG(3, kSearchLogTag, u"the topic rows go back into panel %lu", panel_index);
    AttachSlotItems(panel, slots_[panel_index]);
  }

  // Frees and hides the slots of `index`, inside `panel`'s bracket.
  void HidePanelItems(DWORD panel, DWORD index) {
    // Only index is checked for range; the caller must pass 0 or 1 as panel.
    if (index > 1 || !panels_[panel]) return;
    panels_[panel]->BeginUpdate();
    for (auto& slot : slots_[index]) {
      slot.id = 0;
      // The item needs no test, because CreateItemCtrl adds no slot without one.
      slot.item->SetHidden(TRUE);
    }
    panels_[panel]->EndUpdate();
  }

  // TRUE until the first page of a search has been bound and its total shown.
  BOOL fresh_ = TRUE;
  BOOL first_bind_ = TRUE;
  BOOL first_search_ = FALSE;
  DWORD requested_page_ = 1;
  DWORD total_ = 0;
  DWORD panel_index_ = 0;
  std::u16string text_;
  BOOL page_turn_ = FALSE;
  ComPtr<ILWPanel> panels_[2];
  // Rows by panel, in the order they were made; they outlast searches and unbinding.
  std::vector<TopicItemInfo> slots_[2];
  // The topics bound since the last Search, by id, so that a late follow state can find its row.
  std::map<UINT64, TopicItemInfo> shown_;
  std::map<DWORD, ComPtr<IMVData>> pages_;
  // The ids of each page in the server's order; needed again when a cached page is shown.
  std::map<DWORD, ComPtr<IMVArray>> ids_;
  std::set<UINT64> followed_;
  // The information request now awaited, or 0 for none.
  DWORD info_cookie_ = 0;
  CCallbackSinkHolder<CallbackKeySink<CSearchTopicLogic>> search_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CSearchTopicLogic>> info_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CSearchTopicLogic>> state_sink_{this};
  CCallbackSinkHolder<ReplySink<CSearchTopicLogic>> followed_sink_{this};
  CControlEventSink<CSearchTopicLogic> items_events_{this};
};

namespace {

// Registered at static initialisation, so the topic kind needs no call from elsewhere in this
// code.
const SearchLogicRegistrar kTopic(ESearchType::kTopic, []() -> std::unique_ptr<CSearchLogicBase> {
  return std::make_unique<CSearchTopicLogic>();
});

}  // namespace

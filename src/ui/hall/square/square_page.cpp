// The square: the column of entries, the recommended topics and their counts (three
// requests in a chain: the list, the topics' ids, their counts), the link to more
// topics and the search box.

#include <vector>

#include "core/api/core.h"
#include "core/api/guid_evt.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/openers/api/web_jumps.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/topics/cs_topics.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/search_box.h"
#include "ui/base/api/layout_loading.h"
#include "ui/hall/api/square_page.h"
#include "ui/pages/api/recommend_item.h"
#include "ui/search/api/box_search.h"
#include "ui/shell/api/page_ctrl.h"
#include "ui/shell/api/page_update.h"

namespace {

// Builds the square's column and fills its topic rows through a chain of replies, each of which
// sends the next request. The list reply stores topic records in topics_, the text reply writes an
// id into the matching record, and the info reply finds the record by that id, adds the message
// count and makes the row. No topic row exists before the last reply. OnCreate must have found
// column_ and created topics_ before the first request goes out, since the handlers depend on
// both.
constexpr char16_t kLayout[] = u"\\Skrib\\SkribBroadCastHall.xml|SquarePageCtrl";
constexpr char16_t kRecommendLayout[] = u"\\Skrib\\Controls.xml|SquareRecommendPanel";
constexpr char16_t kEntryStyle[] = u"com.mirevo.skrib:SkribOperateBaner";
constexpr GUID kSquareCreatedEvent = "C3049B78-B43F-4ADE-9201-9888228273FC"_guid;
constexpr char16_t kTag[] = u"Skrib|Square";
constexpr DWORD kEntryKind = 28;
constexpr DWORD kTopicKind = 13;
constexpr int kEntryOrder = -21;
// Topic rows count down from here, one below the sort value that the interest entry and the
// recommended panel share.
constexpr int kFirstTopicOrder = -22;
inline constexpr Key<std::u16string> kXmlPath{u"XMLPATH"};

}  // namespace

class CSquarePageCtrl final : public lw::CLWControlImpl<ISkribSquarePageCtrl, CSkribPageIdentity> {
 public:
  static constexpr CLSID kClsid = "C0298250-0717-4633-8BB1-2965201E76B3"_guid;

  // The handlers are bound here so that they are in place before OnCreate sends the first request.
  CSquarePageCtrl() {
    list_reply_->SetHandler(&CSquarePageCtrl::OnTopicListReply);
    text_reply_->SetHandler(&CSquarePageCtrl::OnTopicTextReply);
    info_reply_->SetHandler(&CSquarePageCtrl::OnTopicInfoReply);
  }
  // Disconnects again for a page that is released without Destroy having run.
  ~CSquarePageCtrl() override { events_.DisconnectAll(); }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    FireGuidEvent(kSquareCreatedEvent, 0, 1);
    if (!parent) return E_INVALIDARG;
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    search_.Attach(SelfFrame());
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"PageWholeContainer", &column_)) return E_FAIL;
    auto sorted = QueryAs<ILWSortContainer>(column_.get());
    if (!sorted) return E_FAIL;
    // The compare sink must be set for SortItems in OnTopicInfoReply to place rows by the order
    // data given to each item.
    sorted->SetCompareSink(CreateSortKeyCompareSink().get());
    // The filler implements ILWControl and not ISkribItemCtrl, so the template's default interface
    // cannot be used for it.
    if (!AddEntry<ILWControl>(CLSID_SquareFillerItem, nullptr)) return E_FAIL;
    ComPtr<ISquareEntryItem> friends, nearby;
    if (!AddEntry(CLSID_MVBroadCastItemCtrl, nullptr, &friends)) return E_FAIL;
    friends->SetEntryType(kSquareEntryFriends);
    friends->SetMargin(RECT{6, 9, 6, 0});
    friends->SetName(u"ZimoBroadItem");
    if (!AddEntry(CLSID_MVBroadCastItemCtrl, nullptr, &nearby)) return E_FAIL;
    nearby->SetName(u"NearByBroadItem");
    nearby->SetMargin(RECT{6, -1, 6, 0});
    nearby->SetEntryType(kSquareEntryNearby);
    ComPtr<ISimpleItemData> shared;
    if (FAILED(CreateItemOrderInfo(shared.Put())) || !shared) return E_FAIL;
    // One order object serves both the interest entry and the recommended panel, so they carry the
    // same kind and sort value. The value is negative but stored as a DWORD: -21 becomes
    // 4294967275.
    shared->SetKind(kEntryKind);
    shared->SetSortValue(static_cast<DWORD>(kEntryOrder));
    ComPtr<ISquareEntryItem> interest;
    if (!AddEntry(CLSID_MVInterestItemCtrl, nullptr, &interest)) return E_FAIL;
    interest->SetItemData(shared.get());
    interest->SetMargin(RECT{7, -1, 7, 0});
    AddRecommendPanel(shared.get());
    if (!lw::FindChildAs(self, u"MoreItemCtrl", &more_)) return E_FAIL;
    more_->SetToolTip(u"");
    events_.Connect(more_.get(), ControlEvent::kClick, &CSquarePageCtrl::OnMoreTopics);
    // The array has to exist before the request below, because every reply handler gives up with
    // E_FAIL when topics_ is null.
    topics_ = Util::Data::CreateMVArray();
    list_job_.FetchTopic(list_reply_.get(), nullptr);
    return S_OK;
  }

  // The click connection goes first, while more_ still holds the control it was made on. The three
  // reply sinks are let go before the inner control is destroyed; with no inner control the result
  // is E_FAIL.
  HRESULT Destroy() override {
    events_.DisconnectAll();
    search_.Detach();
    more_.Reset();
    list_reply_.Reset();
    text_reply_.Reset();
    info_reply_.Reset();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

 private:
  // Creates an item of the given class as a child of column_, which must therefore be found first.
  // The out pointer is written only on success, so a caller may use it whenever this returns true.
  // The page itself keeps no pointer to the entries.
  template <class I = ISkribItemCtrl>
  bool AddEntry(REFCLSID clsid, IMVData* init, ComPtr<I>* out = nullptr) {
    auto item = Util::Core::CreateObject<I>(clsid);
    if (!item || FAILED(item->OnCreate(column_.get(), init))) return false;
    if (out) *out = item;
    return true;
  }

  // The recommended users come from the home page's operations items; the square does without them until they exist.
  void AddRecommendPanel(ISimpleItemData* shared) {
    ComPtr<IMVData> init = Util::Data::CreateMVData();
    // The panel's class is shared, so its layout travels in the creation data. The path goes in
    // without the prefix that this page adds for its own layout.
    init->Set(kXmlPath, std::u16string(kRecommendLayout));
    ComPtr<ISkribItemCtrl> panel;
    if (!AddEntry(CLSID_MVRecommendItemCtrl, init.get(), &panel)) {
      SKLOG(3, kTag, u"%s", u"the square has no recommended-users panel");
      return;
    }
    panel->SetData(nullptr);
    panel->SetClass(kEntryStyle);
    panel->SetMargin(RECT{7, -1, 7, 0});
    panel->SetItemData(shared);
  }

  void OnMoreTopics(IMVData*) { SKWeb::API::JumpTopicUrl(u"im.Skrib.guangchang"); }

  // First link of the chain. It stores a record of words and introduction for each topic and
  // collects the same words for the next request. A reply without a topic list still sends that
  // request, with an empty array.
  HRESULT OnTopicListReply(LONG, UINT_PTR, IMVData* reply) {
    if (!reply) return E_INVALIDARG;
    if (!topics_) return E_FAIL;
    ComPtr<IMVArray> texts = Util::Data::CreateMVArray();
    if (ComPtr<IMVArray> list = reply->Value(CsTopic::kTopics)) {
      for (DWORD i = 0; i < list->GetCount(); ++i) {
        ComPtr<IMVData> entry;
        // An unreadable entry ends the chain here: the request for ids is not sent, so no topic
        // rows are made.
        if (!list->GetAt(i, &entry) || !entry) return E_FAIL;
        // The record is a new one holding just the two fields needed; the id and message count are
        // added by the later replies.
        ComPtr<IMVData> topic = Util::Data::CreateMVData();
        const std::u16string words = entry->Value(CsTopic::kKeyWords);
        topic->Set(CsTopic::kKeyWords, words);
        topic->Set(CsTopic::kIntroduction, entry->Value(CsTopic::kIntroduction));
        topics_->Append(topic);
        texts->Append(words);
      }
    }
    text_job_.SendSubCmd0xf744(texts.get(), text_reply_.get(), nullptr);
    return S_OK;
  }

  // Second link. The reply is matched to the stored topics by text, not by position, so its order
  // and length need not agree with topics_. Unreadable entries are skipped and the rest of the
  // chain goes on.
  HRESULT OnTopicTextReply(LONG, UINT_PTR, IMVData* reply) {
    if (!reply) return E_INVALIDARG;
    if (!topics_) return E_FAIL;
    ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
    if (ComPtr<IMVArray> infos = reply->Value(CsTopic::kHtInfo)) {
      for (DWORD i = 0; i < infos->GetCount(); ++i) {
        ComPtr<IMVData> info;
        if (!infos->GetAt(i, &info) || !info) continue;
        const std::u16string text = info->Value(CsTopic::kSText);
        const UINT64 id = info->Value(CsTopic::kTopicId);
        // The id is requested even if no stored topic has its text. OnTopicInfoReply then finds no
        // record for it and makes no row.
        ids->Append(id);
        // Only the first topic of a text gets its id.
        for (DWORD t = 0; t < topics_->GetCount(); ++t) {
          ComPtr<IMVData> topic;
          if (topics_->GetAt(t, &topic) && topic && topic->Value(CsTopic::kKeyWords) == text) {
            topic->Set(CsTopic::kTopicId, id);
            break;
          }
        }
      }
    }
    info_job_.SendSubCmd0xf743(ids.get(), info_reply_.get(), nullptr);
    return S_OK;
  }

  // Last link. It joins each count to its stored topic by id and builds the rows inside one update
  // of the column, so every path after BeginUpdate has to reach EndUpdate.
  HRESULT OnTopicInfoReply(LONG, UINT_PTR, IMVData* reply) {
    if (!reply) return E_INVALIDARG;
    if (!topics_) return E_FAIL;
    // This reference keeps the page alive until the handler returns, so a release during the work
    // cannot destroy it before EndUpdate.
    ComPtr<IUnknown> hold(Identity());
    column_->BeginUpdate();
    HRESULT hr = S_OK;
    bool made = false;
    if (ComPtr<IMVArray> infos = reply->Value(CsTopic::kTopicInfo)) {
      for (DWORD i = 0; i < infos->GetCount(); ++i) {
        ComPtr<IMVData> info;
        if (!infos->GetAt(i, &info) || !info) {
          // Leaves the loop instead of returning, so that EndUpdate still runs. Rows already made
          // stay, but the sort and the change to the link to more topics are skipped.
          hr = E_FAIL;
          break;
        }
        const UINT64 id = info->Value(CsTopic::kTopicId);
        ComPtr<IMVData> topic = FindTopic(id);
        if (!topic) continue;
        topic->Set(CsTopic::kMessages, info->Value(CsTopic::kMessages));
        ComPtr<ISkribItemCtrl> item;
        ComPtr<ISimpleItemData> order;
        if (!AddEntry(CLSID_SquareTopicItem, nullptr, &item) || FAILED(CreateItemOrderInfo(order.Put())) || !order)
          continue;
        item->SetData(topic.get());
        order->SetKind(kTopicKind);
        // The value falls by one for each place in the reply: entry 0 gets -22, entry 1 gets -23,
        // entry 2 gets -24. It follows i and not the number of rows made, so a skipped entry
        // leaves a gap but the others keep their relative order.
        order->SetSortValue(static_cast<DWORD>(kFirstTopicOrder - static_cast<int>(i)));
        item->SetItemData(order.get());
        made = true;
      }
    }
    if (SUCCEEDED(hr)) {
      // The link shows only if this reply produced at least one row.
      more_->SetHidden(made ? FALSE : TRUE);
      // Rows were appended in creation order, so the column is sorted once after the last one,
      // still inside the update.
      if (auto sorted = QueryAs<ILWSortContainer>(column_.get())) sorted->SortItems();
    }
    column_->EndUpdate();
    return hr;
  }

  // Returns the first stored topic with this id, or null. A topic that was given no id reads as 0
  // and so cannot match a nonzero id.
  ComPtr<IMVData> FindTopic(UINT64 id) const {
    for (DWORD t = 0; t < topics_->GetCount(); ++t) {
      ComPtr<IMVData> topic;
      if (topics_->GetAt(t, &topic) && topic && topic->Value(CsTopic::kTopicId, UINT64{0}) == id) return topic;
    }
    return nullptr;
  }

  CControlEventSink<CSquarePageCtrl> events_{this};
  ComPtr<ILWPanel> column_;
  CPageSearchBox search_;
  Cs0xf744::CCsJob text_job_;
  Cs0xf7ca::CCsJob list_job_;
  Cs0xf743::CCsJob info_job_;
  CCallbackSinkHolder<CallbackKeySink<CSquarePageCtrl>> list_reply_{this}, text_reply_{this}, info_reply_{this};
  ComPtr<IMVArray> topics_;
  ComPtr<ILWFrame> more_;
};

SKRIB_OBJECT_ENTRY(CSquarePageCtrl);
SKRIB_OBJECT_ALIAS(CSquarePageCtrl, ISkribSquarePageCtrl::kIid);

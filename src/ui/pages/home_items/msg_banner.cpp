// The operations member that shows one promoted message as an ordinary message
// row; a message the store does not hold is fetched first.

#include "core/api/code_texts.h"
#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "data/api/msg_query.h"
#include "net/api/cs_callback_sink.h"
#include "timeline/api/msg_list_updating_logic.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_module.h"
#include "ui/pages/home_items/operate_member.h"
#include "ui/pages/lists/listeners.h"

namespace operate {

namespace {

// The operations record names a message by id, and the member shows it from the message store or
// from a fetch, both ending in ShowMsg. A fetch may answer at once or through reply_, and
// OnUpdateMsgCallback takes both answers. ShowMsg creates the row on first use and keeps it, fills
// it with new item data, and only then unhides the member and tells the area it is ready.
// Afterwards the event ears keep the row current, comparing ids with shown_id_ or the changed
// users with the sender.
constexpr char16_t kLogTag[] = u"Skrib|MsgBanerItemCtrl";
constexpr DWORD kItemFlags = 8196;
// Used both as the row's set width and as the width of the size query; the two must stay equal, or
// the parts are laid out for another width than the row has.
constexpr LONG kItemWidth = 295;
constexpr LONG kItemQueryHeight = 200;
constexpr RECT kItemMargin{1, 1, 1, 0};

// The usage report of a click on a part of the row, by the part's id.
constexpr CodeText<DWORD> kPartReports[] = {
    {19, u"0x800238b"}, {21, u"0x800238c"}, {1, u"0x8002389"},  {4, u"0x800238a"},
    {20, u"0x800238f"}, {11, u"0x800238e"}, {37, u"0x800238d"},
};

}  // namespace

class CMVMsgBanerItemCtrl final : public CMemberBase<> {
 public:
  static constexpr CLSID kClsid = "0D6542D4-D392-4A2C-AB0A-D14FA304A267"_guid;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadMember(u"MsgBanerItemCtrl", parent))) return E_FAIL;
    if (!lw::FindChildAs(SelfFrame(), u"MainPanel", &panel_)) return E_FAIL;
    SizeBy(panel_.get(), Margins::kLeftOut);
    events_.Connect(close_.get(), ControlEvent::kClick, &CMVMsgBanerItemCtrl::OnClose);
    // Member and panel both start hidden, and ShowMsg unhides both. Until a message is at hand the
    // area shows no empty frame.
    SetHidden(TRUE);
    panel_->SetHidden(TRUE);
    reply_->SetHandler(&CMVMsgBanerItemCtrl::OnUpdateMsgCallback);
    // The three ears hold a plain pointer to this object. They can fire before a message has been
    // shown, hence the test of item_. Favourite and delete events refresh one part of the row in
    // place, while a user change builds it again.
    favor_->on_changed = [this](IMVArray* ids) {
      if (item_ && pages::HoldsId(ids, shown_id_)) item_->UpdateItem(kUpdateFavor);
    };
    msgs_->on_deleted = [this](IMVArray* ids) {
      if (item_ && pages::HoldsId(ids, shown_id_)) item_->UpdateItem(kUpdateCount);
    };
    users_->on_changed = [this](const UserInfoChangeMap& changes) { OnUsersChanged(changes); };
    return S_OK;
  }
  HRESULT Destroy() override {
    events_.DisconnectAll();
    // Dropped early, so that a fetch still under way does not answer into a member being taken
    // down.
    reply_.Reset();
    // The ears are separate counted objects, so their callbacks are emptied here rather than left
    // to hold a pointer to a destroyed member.
    favor_->on_changed = nullptr;
    msgs_->on_deleted = nullptr;
    users_->on_changed = nullptr;
    // The row goes before the base takes down the layout whose panel holds it.
    if (item_) item_->Destroy();
    item_.Reset();
    return CMemberBase::Destroy();
  }

  HRESULT SetData(IMVData* record) override {
    UpdateMsgItem(record);
    return S_OK;
  }

 private:
  void UpdateMsgItem(IMVData* record) {
    if (!record) {
      SKLOG(3, kLogTag, u"%s", u"UpdateMsgItem 的入参pData为空");
      return;
    }
    ComPtr<IMVArray> pages = record->GetObject<IMVArray>(u"arrPageInfo");
    ComPtr<IMVData> page, tweet;
    ComPtr<IMVArray> tweets;
    // Only the first message of the first page is used; further pages and messages are ignored. A
    // missing or empty array at either level ends the call with nothing changed.
    if (!pages || pages->GetCount() == 0 || !pages->GetAt(0, &page) || !page) return;
    if (!(tweets = page->GetObject<IMVArray>(u"arrTweet")) || tweets->GetCount() == 0 || !tweets->GetAt(0, &tweet) ||
        !tweet) {
      return;
    }
    // The id's key is spelled ddwTweetId in this record but ddwTweetID in the fetch request and in
    // the fetched messages. Keep each spelling with its own record.
    const UINT64 id = tweet->Value(Key<UINT64>{u"ddwTweetId"});
    ComPtr<IMVData> stored;
    if (UtilSkrib::Msg::QueryMsgUnAddRef(id, 1, stored.Put()) && stored) {
      ShowMsg(stored.get(), id);
      return;
    }
    ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
    ComPtr<IMVData> one = Util::Data::CreateMVData();
    one->Set(Key<UINT64>{u"ddwTweetID"}, id);
    one->Set(Key<DWORD>{u"dwTime"}, DWORD{0});
    ids->Append(one);
    ComPtr<IMVData> result;
    // S_OK with a result means the answer is already here, so the callback is run by hand with a
    // success code. In the other cases the row waits for reply_.
    if (logic_.UpdateMsgList(ids.get(), reply_.get(), result.Put(), record->GetObject<IMVData>(u"pDataScene").get()) ==
            S_OK &&
        result) {
      OnUpdateMsgCallback(CALLBACK_RESULT_SUCCEED, 0, result.get());
    }
  }

  void ShowMsg(IMVData* record, UINT64 id) {
    SKLOG(3, kLogTag, u"%s", u"DefCreateItemCtrl");
    // The row is created and its events connected once, then reused for later messages. item_ is
    // set only after creation succeeded, so a failed attempt is tried again on the next call.
    if (!item_) {
      ComPtr<ISkribMsgItemCtrl> item;
      if (!CreateObjectByIid(kMsgItemCtrlClsid, ISkribMsgItemCtrl::kIid, item.PutVoid()) || !item ||
          FAILED(item->OnCreate(QueryAs<ILWElement>(panel_.get()).get(), nullptr))) {
        SKLOG(3, kLogTag, u"%s", u"DefCreateItemCtrl Fail");
        return;
      }
      ComPtr<ILWFrame> parent;
      // Added by hand only when OnCreate has not already given the row a parent, so that it is not
      // put into the panel twice.
      if (FAILED(item->GetParent(parent.Put())) || !parent) panel_->AddChild(item.get());
      events_.Connect(item.get(), kMsgItemClickEvent, &CMVMsgBanerItemCtrl::OnPartClick);
      events_.Connect(item.get(), kMsgItemDblClickEvent, &CMVMsgBanerItemCtrl::OnRowDoubleClick);
      item_ = item;
    }
    shown_id_ = id;
    SKLOG(3, kLogTag, u"%s", u"CreateItemData");
    ComPtr<ISkribMsgItemData> data;
    if (FAILED(CreateMsgItemData(record, kItemFlags, data.Put())) || !data) {
      SKLOG(3, kLogTag, u"%s", u"DefCreateItemData Fail");
      return;
    }
    SKLOG(3, kLogTag, u"%s", u"AttachItemData");
    item_->SetItemData(data.get());
    item_->SetHidden(FALSE);
    item_->SetMargin(kItemMargin);
    // The row's height follows its content: the size query lays its parts out for the width.
    item_->SetSize(kItemWidth, lw::kNoLimit);
    // The returned size is not used; the query is made for its effect on the row.
    SIZE wanted{};
    if (auto size = QueryAs<ILWCalcSize>(item_.get())) size->CalcSize(kItemWidth, kItemQueryHeight, &wanted);
    SetHidden(FALSE);
    panel_->SetHidden(FALSE);
    // Raised after the row is filled, sized and unhidden. It is raised on each successful ShowMsg,
    // so also when a user change rebuilds the row.
    RaiseReady(kKindMsg);
    UpdateLayout();
    UpdateParentLayout();
  }

  HRESULT OnUpdateMsgCallback(LONG result, UINT_PTR, IMVData* reply) {
    if (result != CALLBACK_RESULT_SUCCEED) {
      // The code is widened with its sign and then printed unsigned: -1 appears in the log as
      // 18446744073709551615.
      SKLOG(3, kLogTag, u"OnUpdateMsgCallback失败,返回结果  %I64u", static_cast<UINT64>(static_cast<INT64>(result)));
      return S_OK;
    }
    ComPtr<IMVArray> msgs = reply ? reply->GetObject<IMVArray>(u"arrMsgList") : nullptr;
    if (!msgs) {
      SKLOG(3, kLogTag, u"%s", u"OnUpdateMsgCallback 没有消息返回");
      return S_OK;
    }
    SKLOG(3, kLogTag, u"返回消息:%I64u条", static_cast<UINT64>(msgs->GetCount()));
    ComPtr<IMVData> first;
    // An empty list is logged as 0 messages and leaves the member as it was. The id is taken from
    // the fetched message itself, not from the request.
    if (msgs->GetCount() > 0 && msgs->GetAt(0, &first) && first)
      ShowMsg(first.get(), first->Value(Key<UINT64>{u"ddwTweetID"}));
    return S_OK;
  }

  void OnPartClick(IMVData* record) {
    // A click without a record counts as part 0, which the table does not list, so no report is
    // sent. Part 19 sends 0x800238b.
    const DWORD part = record ? record->Value(Key<DWORD>{u"dwID"}) : 0;
    if (const char16_t* report = TextOfCode(kPartReports, part)) FireReport(report);
  }
  void OnRowDoubleClick(IMVData*) { FireReport(u"0x8002388"); }
  void OnClose(IMVData* click) { Close(nullptr, click); }

  // The row is built again from the message: an item data gives its text to one row build only, so handing the
  // same data over again would leave the row without its text.
  void OnUsersChanged(const UserInfoChangeMap& changes) {
    if (!item_) return;
    ComPtr<ISkribMsgItemData> data;
    ComPtr<IMVData> record;
    DWORD sender = 0;
    if (FAILED(item_->GetMsgItemData(data.Put())) || !data || FAILED(data->GetSenderUin(&sender))) return;
    // Only the sender of the shown message matters; changes to other users leave the row alone.
    // The record is taken from the row's present data, so nothing is fetched and the id stays the
    // same.
    if (changes.count(sender) && SUCCEEDED(data->GetMsgRecord(record.Put())) && record)
      ShowMsg(record.get(), shown_id_);
  }

  ComPtr<ILWFrame> panel_;
  ComPtr<ISkribMsgItemCtrl> item_;
  UINT64 shown_id_ = 0;
  CMsgListUpdatingLogic logic_;
  CControlEventSink<CMVMsgBanerItemCtrl> events_{this};
  CCallbackSinkHolder<CallbackKeySink<CMVMsgBanerItemCtrl>> reply_{this};
  ComPtr<pages::CFavorEventEars> favor_ = com::Make<pages::CFavorEventEars>();
  ComPtr<pages::CMsgEventEars> msgs_ = com::Make<pages::CMsgEventEars>();
  ComPtr<pages::CUserEventEars> users_ = com::Make<pages::CUserEventEars>();
};

ComPtr<ISkribItemCtrl> MakeMsgBanner() { return ComPtr<ISkribItemCtrl>(com::Make<CMVMsgBanerItemCtrl>().get()); }

SKRIB_OBJECT_ENTRY(CMVMsgBanerItemCtrl);

}  // namespace operate

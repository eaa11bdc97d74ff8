// Opens every publishing window, places each new one 30 pixels right of and below
// the newest open one, refuses an eleventh and closes them all when asked or when
// the host switches in-client messages off.

#include <algorithm>
#include <map>

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "core/api/strings.h"
#include "core/dialogs/api/message_box.h"
#include "core/roaming/api/roaming_items.h"
#include "data/api/account_query.h"
#include "data/api/msg_query.h"
#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/rich_edit.h"
#include "platform/services/adv_config.h"
#include "platform/services/user_record_service.h"
#include "timeline/api/msg_record_keys.h"
#include "ui/items/reader/api/msg_info_read.h"
#include "ui/publish/api/input_mgr.h"
#include "ui/publish/api/input_wnd.h"
#include "ui/publish/api/msg_edit.h"
#include "ui/shell/api/frames.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|Input";
constexpr char16_t kPrivateTag[] = u"Skrib|Private";
constexpr int kLogLevel = 3;
constexpr size_t kMaxOpenWindows = 10;
constexpr int kCascadeStep = 30;
constexpr WORD kInClientItem = AdvConfig::EntryId::ShowSkribPanel;

constexpr char16_t kStartBroadcast[] = u"开始创建广播窗口";
constexpr char16_t kStartRebroadcast[] = u"开始创建转播窗口";
constexpr char16_t kStartDialogue[] = u"开始创建对话窗口";
constexpr char16_t kStartEmptyReply[] = u"开始创建空回窗口";
constexpr char16_t kStartPrivate[] = u"开始创建私信窗口";
constexpr char16_t kLimitReached[] = u"输入窗口已经达到最大上限，不再打开新的输入窗口";
constexpr char16_t kNoMemory[] = u"创建输入窗口时，分配内存空间失败";

// Messages that quote another one; whether they may be passed on depends on it.
bool QuotesOrigin(BYTE type) { return type == 2 || type == 7 || type == 13; }
// Removed by the system or by the author.
bool OriginRemoved(BYTE status) { return status == 1 || status == 3 || status == 4; }

// Numbers every creation attempt, failed ones included. It is the key in windows_, so the newest
// open window has the highest key and is found at the end of the map.
DWORD g_next_index = 0;

}  // namespace

class CSkribInputMgr final : public Service<ISkribInputMgr> {
 public:
  static constexpr CLSID kClsid = "7FA0F295-BFEC-4071-8E63-7C365ADA5361"_guid;

  // One relay, closed_, listens to every window, so it is made here before a window can be opened.
  // config_ can be registered in the body because its member initializer has already run.
  CSkribInputMgr() {
    closed_ = lw::MakeDestroyRelay([this](ILWElement* window) { return OnInputWndClosed(window); });
    accounts_->SetHandler(&CSkribInputMgr::OnAccountInfoReply);
    const WORD items[] = {kInClientItem};
    AdvConfig::API::RegisterExtension(GUID_NULL, items, 1, config_.get());
  }
  // The relays call back through a plain pointer to this object, so each source is cut off before
  // the members go: configuration changes, late account replies, then the close notices of windows
  // still open. The windows themselves are closed by OnExit, not here.
  ~CSkribInputMgr() override {
    AdvConfig::API::RemoveExtension(config_.get());
    accounts_.Reset();
    for (auto& [index, window] : windows_) window->RemoveDestroyListener(closed_.get());
  }

  // Open publishing windows close with the host: they hold its services.
  HRESULT OnExit() override { return ClearAllInputWin(); }

  HRESULT Broadcast(LPCWSTR text, IMVArray* images, IMVData* extra) override {
    // Open runs the filler before it returns, which is why these lambdas may capture the arguments
    // by reference. The index and position are written after the filler, so values for them in
    // `extra` do not decide where the window goes.
    return Open(kStartBroadcast, CLSID_BroadcastWnd, [&](IMVData* record) {
      if (text) record->Set(InputWndKey::kInitContent, std::u16string(text));
      if (images) record->SetObject(InputWndKey::kImageList.name, images);
      if (extra) extra->CopyTo(record);
    });
  }

  HRESULT ReBroadcast(UINT64 msg_id) override {
    if (!CanRebroadcastOrComment(msg_id)) return E_FAIL;
    return Open(kStartRebroadcast, CLSID_ReBroadcastWnd,
                [&](IMVData* record) { record->Set(InputWndKey::kMsgId, msg_id); });
  }

  HRESULT ReBroadcastWithContent(UINT64 msg_id, LPCWSTR text) override {
    return Open(kStartRebroadcast, CLSID_ReBroadcastWnd, [&](IMVData* record) {
      record->Set(InputWndKey::kMsgId, msg_id);
      record->Set(InputWndKey::kInitContent, std::u16string(text ? text : u""));
      // The text is the caller's and the window is told not to let it be edited; a null text
      // becomes an empty one.
      record->Set(InputWndKey::kEnableEdit, BOOL{FALSE});
    });
  }

  HRESULT Reply(UINT64 msg_id) override {
    return Open(kStartDialogue, CLSID_ReplyWnd, [&](IMVData* record) { record->Set(InputWndKey::kMsgId, msg_id); });
  }

  // Has two ways to a window. If the account and nick are known locally, it opens at once.
  // Otherwise it requests the user's record and returns S_OK with no window yet;
  // OnAccountInfoReply opens it when the answer comes.
  HRESULT EmptyReply(DWORD uin) override {
    CMVStringW account, nick;
    if (UtilSkrib::Account::QueryAccountIdAndNick(uin, account, nick)) {
      return Open(kStartEmptyReply, CLSID_EmptyReplyWnd, [&](IMVData* record) {
        record->Set(InputWndKey::kAccount, std::u16string(account));
        record->Set(InputWndKey::kNick, std::u16string(nick));
      });
    }
    Log(kStartEmptyReply);
    // This path does not pass through Open, so it applies the limit itself and spares a request
    // whose window would be refused.
    if (windows_.size() >= kMaxOpenWindows) {
      Log(kLimitReached);
      return E_FAIL;
    }
    ComPtr<IUserRecordService> records = Util::Core::GetService<IUserRecordService>();
    if (!records) return E_FAIL;
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    uins->Append(uin);
    records->FetchUserRecords(uins.get(), accounts_.get(), nullptr, 0);
    return S_OK;
  }

  HRESULT PrivateReply(DWORD uin) override {
    return Open(kStartPrivate, CLSID_PrivateReplyWnd, [&](IMVData* record) { record->Set(InputWndKey::kUin, uin); });
  }

  HRESULT PrivateReplyAccount(LPCWSTR account) override {
    return Open(kStartPrivate, CLSID_PrivateReplyWnd, [&](IMVData* record) {
      const std::u16string id = account ? account : u"";
      record->Set(InputWndKey::kAccountId, id);
      SKLOG(kLogLevel, kPrivateTag, u"PrivateReplyAccount account = %s", id.c_str());
    });
  }

  HRESULT ClearAllInputWin() override {
    // Lowest index first; each window's close notice takes it out of the map and logs what is left. One that
    // does not report its close is taken out here, so that the loop ends.
    while (!windows_.empty()) {
      // The pair is copied, not referenced: closing can run OnInputWndClosed, which erases the
      // entry. The copy keeps the index readable and the window alive for the check below.
      const auto [index, window] = *windows_.begin();
      window->CloseWindow(FALSE);
      // The pointer is compared as well as the index, so only the entry of the window just closed
      // is removed.
      if (auto left = windows_.find(index); left != windows_.end() && left->second == window) {
        window->RemoveDestroyListener(closed_.get());
        windows_.erase(left);
      }
    }
    return S_OK;
  }

  // The answer is that of the opening alone. A window whose edit cannot be found stays open
  // without the text, and the call still reports success.
  HRESULT PrivateReplyWithText(DWORD uin, LPCWSTR text) override {
    ComPtr<ISkribInputWnd> opened;
    const HRESULT hr = Open(
        kStartPrivate, CLSID_PrivateReplyWnd, [&](IMVData* record) { record->Set(InputWndKey::kUin, uin); }, &opened);
    if (FAILED(hr) || !opened || !text) return hr;
    ComPtr<ILWElement> edit;
    if (FAILED(opened->FindChild(u"InputMsgEdit", edit.Put())) || !edit) return hr;
    // The given text offers no candidates, and neither does what the user types after it.
    if (auto message = edit.As<ISkribMsgEdit>()) {
      message->EnableMentions(FALSE);
      message->InsertText(text, nullptr);
    }
    return hr;
  }

  HRESULT Comment(UINT64 msg_id, BOOL from_tips, LPCWSTR scene) override {
    if (!CanRebroadcastOrComment(msg_id)) return E_FAIL;
    return Open(kStartDialogue, CLSID_CommentWnd, [&](IMVData* record) {
      record->Set(InputWndKey::kWndType, kInputWndTypeComment);
      record->Set(InputWndKey::kMsgId, msg_id);
      record->Set(InputWndKey::kFromTips, from_tips);
      if (scene) record->Set(InputWndKey::kScene, std::u16string(scene));
    });
  }

  HRESULT PrivateWnd(UINT64 msg_id, LPCWSTR scene) override {
    return Open(kStartPrivate, CLSID_PrivateWnd, [&](IMVData* record) {
      record->Set(InputWndKey::kWndType, kInputWndTypePrivate);
      record->Set(InputWndKey::kMsgId, msg_id);
      if (scene) record->Set(InputWndKey::kScene, std::u16string(scene));
    });
  }

 private:
  void Log(const char16_t* text) { SKLOG(kLogLevel, kTag, u"%s", text); }
  void LogCount(const char16_t* format) { SKLOG(kLogLevel, kTag, format, static_cast<unsigned long>(windows_.size())); }

  // The common steps of every opening; `fill` writes the operation's own fields.
  template <class Fill>
  HRESULT Open(const char16_t* start, REFCLSID clsid, Fill&& fill, ComPtr<ISkribInputWnd>* opened = nullptr) {
    Log(start);
    // The limit is tested before anything is created: with nine windows open the tenth is made,
    // with ten the call ends here and no index is used up.
    if (windows_.size() >= kMaxOpenWindows) {
      Log(kLimitReached);
      return E_FAIL;
    }
    return OpenWindow(clsid, fill, opened);
  }

  // Does not test the limit; both callers, Open and OnAccountInfoReply, do so first. `opened` is
  // written only on success.
  template <class Fill>
  HRESULT OpenWindow(REFCLSID clsid, Fill&& fill, ComPtr<ISkribInputWnd>* opened = nullptr) {
    ComPtr<ISkribInputWnd> window = Util::Core::CreateObject<ISkribInputWnd>(clsid);
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (!window || !record) {
      Log(kNoMemory);
      return E_FAIL;
    }
    // The record must be complete before the window is created, since OnCreate receives it.
    fill(record.get());
    const HRESULT hr = CreateInputWindow(window.get(), record.get());
    if (FAILED(hr)) return E_FAIL;  // closed already; the index stays used
    if (opened) *opened = window;
    return S_OK;
  }

  // Gives the window its index and place, creates it and, on success, enters it in windows_. On
  // failure the window is closed and destroyed here and never reaches the map.
  HRESULT CreateInputWindow(ISkribInputWnd* window, IMVData* record) {
    if (!window || !record) return E_FAIL;
    const DWORD index = g_next_index++;
    // With no other window open, -1 and -1 go into the record in place of a position.
    int left = -1, top = -1;
    if (!windows_.empty()) {
      RECT newest{};
      // The newest window is asked where it stands now, as the user may have moved it: at 200, 150
      // it puts the next at 230, 180. If it cannot tell, the place remembered in last_ serves.
      if (SUCCEEDED(windows_.rbegin()->second->GetWindowRect(&newest))) last_ = {newest.left, newest.top};
      left = last_.x + kCascadeStep;
      top = last_.y + kCascadeStep;
    }
    record->Set(InputWndKey::kIndex, index);
    record->Set(InputWndKey::kLeft, left);
    record->Set(InputWndKey::kTop, top);
    const HRESULT hr = window->OnCreate(nullptr, record);
    if (FAILED(hr)) {
      window->CloseWindow(FALSE);
      window->Destroy();
      LogCount(u"发表窗口创建失败，当前发表窗口数量=%lu");
    } else {
      // Entered in the map before the listener is added, because OnInputWndClosed looks the window
      // up there and refuses one it does not find.
      windows_[index] = window;
      LogCount(u"发表窗口创建成功，当前发表窗口数量=%lu");
      window->AddDestroyListener(closed_.get());
      RECT placed{};
      // Remembers where the window really came to stand, not the place asked for.
      if (SUCCEEDED(window->GetWindowRect(&placed))) last_ = {placed.left, placed.top};
    }
    SKLOG(kLogLevel, kTag, u"创建发表窗口结束，操作码=%lu", static_cast<unsigned long>(hr));
    return hr;
  }

  // Refuses a message that cannot be found, a quoting one whose origin cannot be read, and one
  // whose origin was removed; only the last case tells the user. Type 2 with origin status 3
  // brings the message box and false, while type 1 passes without its origin being looked at.
  bool CanRebroadcastOrComment(UINT64 msg_id) {
    ComPtr<IMVData> record;
    if (!UtilSkrib::Msg::QueryMsgUnAddRef(msg_id, 1, record.Put()) || !record) return false;
    CSKMsgInfoRead msg(record.get());
    if (!QuotesOrigin(msg.GetType())) return true;
    ComPtr<IMVData> origin;
    if (!msg.GetOriginMsgInfo(origin.Put()) || !origin) return false;
    if (!OriginRemoved(origin->Value(MsgRecKey::kStatus))) return true;
    Util::Skrib::MessageBoxExW(GetTabFrame().get(), LoadPluginString(u"IDS_NOREBROAD_NOCOMMENT").c_str(),
                               LoadPluginString(u"SKChat_OKOrCanceWndTitle").c_str(), kMbIconWarning | kMbOk, nullptr,
                               nullptr);
    return false;
  }

  HRESULT OnInputWndClosed(ILWElement* element) {
    // Both sides are compared as IUnknown, since COM guarantees one pointer per object only for
    // that interface; the element and window pointers of the same object may differ.
    ComPtr<IUnknown> closed = QueryAs<IUnknown>(element);
    const auto found = std::find_if(windows_.begin(), windows_.end(),
                                    [&](const auto& entry) { return QueryAs<IUnknown>(entry.second.get()) == closed; });
    if (!closed || found == windows_.end()) return E_FAIL;
    // The map's reference goes here, while `closed` still holds the object until this method
    // returns.
    windows_.erase(found);
    LogCount(u"发表窗口关闭，当前发表窗口数量=%lu");
    return S_OK;
  }

  HRESULT OnAdvConfigChanged(WORD id, const void* value) {
    // Only a change of this one item to FALSE closes the windows; a change without a value is
    // ignored, and switching on reopens nothing.
    if (id == kInClientItem && value && *static_cast<const BOOL*>(value) == FALSE) ClearAllInputWin();
    return S_OK;
  }

  // Finishes what EmptyReply began. Only the first user is read, since a single number was
  // requested; an answer without users opens nothing and counts as handled.
  HRESULT OnAccountInfoReply(LONG result, UINT_PTR, IMVData* reply) {
    if (result != CALLBACK_RESULT_SUCCEED) return E_FAIL;
    if (!reply) return S_OK;
    ComPtr<IMVArray> users = reply->Value(kUinInfoList);
    if (!users) return E_FAIL;
    ComPtr<IMVData> first;
    if (!users->GetAt(0, &first) || !first) return S_OK;
    // Tested again because windows may have opened while the request was on its way: nine at the
    // request can be ten by now.
    if (windows_.size() >= kMaxOpenWindows) {
      Log(kLimitReached);
      return E_FAIL;
    }
    return OpenWindow(CLSID_EmptyReplyWnd, [&](IMVData* record) {
      // The reply's account id is stored under kAccount, the key the empty reply window reads for
      // its title and its "@account " text.
      record->Set(InputWndKey::kAccount, first->Value(InputWndKey::kAccountId));
      record->Set(InputWndKey::kNick, first->Value(InputWndKey::kNick));
    });
  }

  std::map<DWORD, ComPtr<ISkribInputWnd>> windows_;
  // Top left corner of the last window placed or measured, the base for the next one's offset.
  POINT last_{0, 0};
  ComPtr<ILWDestroyListener> closed_;
  // Hears the in-client switch until the destructor takes it off the list.
  ComPtr<IMVAdvConfigExt> config_ = AdvConfig::API::MakeValueChangeRelay(
      [this](WORD id, const void* value) { return OnAdvConfigChanged(id, value); });
  CCallbackSinkHolder<CallbackKeySink<CSkribInputMgr>> accounts_{this};
};
SKRIB_OBJECT_ENTRY(CSkribInputMgr);

namespace SkribInputMgr {
namespace {
// Calls one method of the manager service, holding a reference to it for the length of the call;
// without the service the answer is E_FAIL.
template <class Op, class... Args>
HRESULT Forward(Op op, Args... args) {
  ComPtr<ISkribInputMgr> inputs = Util::Core::GetService<ISkribInputMgr>();
  return inputs ? (inputs.get()->*op)(args...) : E_FAIL;
}
}  // namespace

HRESULT Broadcast(LPCWSTR text, IMVArray* images, IMVData* extra) {
  return Forward(&ISkribInputMgr::Broadcast, text, images, extra);
}
HRESULT ReBroadcastWithContent(UINT64 msg_id, LPCWSTR text) {
  return Forward(&ISkribInputMgr::ReBroadcastWithContent, msg_id, text);
}
HRESULT Reply(UINT64 msg_id) { return Forward(&ISkribInputMgr::Reply, msg_id); }
HRESULT EmptyReply(DWORD uin) { return Forward(&ISkribInputMgr::EmptyReply, uin); }
HRESULT ClearAllInputWin() { return Forward(&ISkribInputMgr::ClearAllInputWin); }
}  // namespace SkribInputMgr

/*
 * Runs the praise button: a click sends a praise or its withdrawal, and the picture, count and
 * stored state change only when the reply arrives. Send files a snapshot of the message under the
 * request's cookie, and OnPraiseReply takes it out again to learn what the answer is about, since
 * the row may have been bound to another message meanwhile. Success starts a delayed refresh,
 * while most refusals show a tip and disable the button for a while. Open requests and running
 * timers keep CanRebuild false.
 */
#include "ui/items/modules/praise_module.h"

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/msg/api/msg_api.h"
#include "net/api/praise/cs_praise.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/bubble_tip.h"
#include "platform/services/host_dialogs.h"
#include "platform/services/msg_data_fetch.h"
#include "timeline/api/msg_mgr.h"
#include "timeline/api/praise_msg_mgr.h"
#include "ui/items/api/share_resource_mgr.h"
#include "ui/items/modules/usage_records.h"
#include "ui/items/reader/api/msg_info_keys.h"
#include "ui/items/reader/api/msg_info_read.h"

namespace {

constexpr char16_t kLogTag[] = u"Skrib|PraiseIconModule";
constexpr Key<DWORD> kFlags2{u"dwFlags2"};
constexpr Key<BYTE> kResult{u"cResult"};
constexpr char16_t kTipIcon[] = u"sysres:Misc\\Bluebar\\BlueBar006.png";

enum Refusal : BYTE { kRepeated = 1, kRefused = 2, kVerify = 104, kVerifyAgain = 105 };
constexpr DWORD kTooFastCode = 10;

ComPtr<ISkribPraiseMsgUpdatingMgr> PraiseMgr() { return Util::Core::GetService<ISkribPraiseMsgUpdatingMgr>(); }

}  // namespace

CPraiseIconModuleImpl::CPraiseIconModuleImpl()
    : CImagePartModule(SIZE{53, 24}, ShareRes::kPraiseNormalIcon, ShareRes::kPraiseHoverIcon,
                       ShareRes::kPraiseHoverIcon) {
  // Replies to both kinds of request arrive through this one handler, told apart by the Pending
  // entry of their cookie.
  reply_->SetHandler(&CPraiseIconModuleImpl::OnPraiseReply);
}

DWORD CPraiseIconModuleImpl::ImageFor(DWORD, DWORD hovered_id) {
  // Disabled wins over praised and hover, so a refused button shows one picture until it is
  // enabled again.
  if (!enabled_) return ShareRes::kPraiseDisabledIcon;
  bool hot = hovered_id == kModPraise;
  if (praised_) return hot ? ShareRes::kHavePraiseHoverIcon : ShareRes::kHavePraiseNormalIcon;
  return hot ? ShareRes::kPraiseHoverIcon : ShareRes::kPraiseNormalIcon;
}

HRESULT CPraiseIconModuleImpl::Init(IMVData* record) {
  if (auto mgr = PraiseMgr()) {
    ComPtr<IMVData> msg;
    if (auto data = ItemData()) data->GetMsgRecord(msg.Put());
    if (msg) {
      id_ = msg->Value(MsgInfoKey::kTweetId);
      // Every binding sets the look anew: a reused row showed another message.
      praised_ = mgr->IsPraisedMsg(id_) != FALSE;
      sender_ = msg->Value(MsgInfoKey::kSenderUin);
      ComPtr<IMVData> quoted;
      if (msg->Get(MsgInfoKey::kOriginMsg, &quoted) && quoted) {
        root_sender_ = msg->Value(MsgInfoKey::kRootSenderUin);
        root_id_ = quoted->Value(MsgInfoKey::kTweetId);
      } else {
        // A message that quotes nothing is its own root; Send relies on these equal ids to tell
        // that nothing is quoted.
        root_sender_ = sender_;
        root_id_ = id_;
      }
    }
  }
  enabled_ = record && record->Value(kFlags2) == 1;
  SKLOG(3, kLogTag, u"querypraisecount uin = %I64u,m_dwPraiseCnt= %lu", id_, count_);
  // Cleared first so that a count from the row's former message cannot remain if the query writes
  // nothing.
  count_ = 0;
  SKMsg::API::QueryPraiseCount(id_, &count_);
  SKLOG(3, kLogTag, u"querypraisecount uin = %I64u,m_dwPraiseCnt= %lu", id_, count_);
  return S_OK;
}

HRESULT CPraiseIconModuleImpl::Update(DWORD) {
  SKMsg::API::QueryPraiseCount(id_, &count_);
  SKLOG(3, kLogTag, u" CPraiseIconModuleImpl::Update m_dwPraiseCnt= %lu", count_);
  if (auto mgr = PraiseMgr()) praised_ = mgr->IsPraisedMsg(id_) != FALSE;
  RepaintItem();
  return S_OK;
}

HRESULT CPraiseIconModuleImpl::GetTooltip(DWORD, std::u16string* text) {
  if (!text || !enabled_) return E_INVALIDARG;
  auto with_count = [](const char16_t* head, const char16_t* format, DWORD count) {
    CFmtString fmt;
    fmt.PropertyDWord(u"COUNT", count, u"%lu");
    return LoadPluginString(head) + u"\n" + fmt.DoFormat(LoadPluginString(format));
  };
  if (praised_) {
    *text = count_ > 1 ? with_count(u"Skrib_HavePraise", u"Skrib_YouPriaseCountFormat", count_ - 1)
                       : std::u16string(LoadPluginString(u"Skrib_HavePraise"));
  } else {
    *text = count_ ? with_count(u"Skrib_Praise", u"Skrib_PriaseCountFormat", count_)
                   : std::u16string(LoadPluginString(u"Skrib_Praise"));
  }
  return S_OK;
}

HRESULT CPraiseIconModuleImpl::OnSetCursor(DWORD, BOOL* handled) {
  Handle(handled);
  if (enabled_) SetHandCursor();
  return S_OK;
}

HRESULT CPraiseIconModuleImpl::OnClick(DWORD, int, int, BOOL* handled) {
  if (!handled || !enabled_) return E_INVALIDARG;
  *handled = TRUE;
  FireReport(praised_ ? u"0x80034a2" : u"0x80034a1");
  SendItemUsage(ItemUsage::kPraise);
  // The refresh still due for an earlier praise is dropped; the reply to this click starts a new
  // one if it succeeds.
  timer_.Erase(kRefreshTimer);
  timing_ = false;
  Send(nullptr);
  return S_OK;
}

// Builds the text sent along with a praise. For a message that quotes another, the id and plain
// text of the praised message follow the label; otherwise the label stands alone.
std::u16string CPraiseIconModuleImpl::PraiseText() {
  std::u16string text = u"/" + LoadPluginString(u"Skrib_Praise");
  ComPtr<IMVData> msg;
  if (auto data = ItemData()) data->GetMsgRecord(msg.Put());
  ComPtr<IMVData> quoted;
  if (!msg || !msg->Get(MsgInfoKey::kOriginMsg, &quoted) || !quoted) return text;
  CSKMsgInfoRead reader(msg.get());
  CMVStringW plain;
  reader.GetPlainText(plain, 1, FALSE);
  text += u"||@" + msg->Value(MsgInfoKey::kId);
  if (!plain.empty()) text += u": " + plain;
  // The limit counts UTF-16 units and covers the label and id too: a text of 150 units loses its
  // last 10.
  if (text.size() > kTextLimit) text.resize(kTextLimit);
  return text;
}

// Sends the opposite of the state now shown. `verified` is null for a click and holds the
// confirmed answer when Verify sends again. praised_ stays as it is until the reply.
HRESULT CPraiseIconModuleImpl::Send(IMVData* verified) {
  Pending what;
  what.id = id_;
  what.root = root_id_;
  what.quoting = root_id_ != id_;
  what.praise = !praised_;
  ComPtr<IMVData> msg;
  if (auto data = ItemData()) {
    data->GetTime(&what.time);
  }
  ComPtr<ISkribPraiseVerifier> verifier;
  if (verified) verifier = CsPraise::MakeAnswerVerifier(verified);
  DWORD cookie = 0;
  HRESULT hr = what.praise ? praise_job_.SendSubCmd0x11b4(sender_, id_, root_sender_, root_id_, PraiseText(),
                                                          verifier.get(), reply_.get(), &cookie)
                           : cancel_job_.SendSubCmd0x11b3(sender_, id_, root_sender_, root_id_, verifier.get(),
                                                          reply_.get(), &cookie);
  // Only a request that went out gets an entry, so a failed send does not hold CanRebuild at
  // false.
  if (SUCCEEDED(hr)) pending_[cookie] = what;
  return hr;
}

void CPraiseIconModuleImpl::Refresh(const Pending& what) {
  auto fetch = Util::Core::GetService<IHostMsgDataFetch>();
  ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
  if (!fetch || !ids) return;
  ids->Append(what.id);
  if (what.quoting) ids->Append(what.root);
  fetch->RefreshMsgs(ids.get(), nullptr);
}

HRESULT CPraiseIconModuleImpl::OnPraiseReply(LONG result, UINT_PTR cookie, IMVData* reply) {
  Pending what;
  if (auto it = pending_.find(static_cast<DWORD>(cookie)); it != pending_.end()) {
    what = it->second;
    // The entry goes before the reply is handled, so a cookie serves one reply, and an unknown
    // cookie ends in E_FAIL with nothing changed.
    pending_.erase(it);
  } else {
    return E_FAIL;
  }
  auto mgr = PraiseMgr();
  // Decides how far the reply reaches: the praise manager is updated for the message asked about
  // in any case, but count, picture, tip and timers only while the row still shows it.
  bool here = Showing(what);
  if (result == CALLBACK_RESULT_SUCCEED) {
    if (mgr && what.praise) {
      mgr->AddPraisedMsg(what.id, what.time);
      if (what.quoting) mgr->AddPraisedMsg(what.root, what.time);
    } else if (mgr) {
      mgr->RemovePraisedMsg(what.id);
      if (what.quoting) mgr->RemovePraisedMsg(what.root);
    }
    if (!here) return S_OK;
    if (what.praise) {
      ++count_;
      SKLOG(3, kLogTag, u"m_dwPraiseCnt ++ m_dwPraiseCnt= %lu", count_);
    } else if (count_ > 0) {
      --count_;
      SKLOG(3, kLogTag, u"m_dwPraiseCnt -- m_dwPraiseCnt= %lu", count_);
    }
    // The timer refreshes this copy, not the row's current message, which may have changed by
    // then.
    last_ = what;
    timer_.SetTimeout(kRefreshDelay, kRefreshTimer);
    timing_ = true;
    praised_ = what.praise;
    RepaintItem();
    if (auto item = Item()) item->UpdateItem(0);
    return S_OK;
  }
  // A failure without reply data gets code 0 and so ends in the default case with the general tip.
  BYTE code = reply ? reply->Value(kResult) : BYTE{0};
  std::u16string tip;
  switch (code) {
    case kRepeated:
      tip = LoadPluginString(u"Skrib_RepeatPraise");
      if (mgr && what.praise) mgr->AddPraisedMsg(what.id, what.time);
      // Counts the praise only if the row did not show it yet; the test must come before praised_
      // is set.
      if (here && !praised_) ++count_;
      if (here) praised_ = true;
      Refresh(what);
      break;
    case kVerify:
    case kVerifyAgain:
      // Only a praise can be verified; a refused withdrawal gets the tip instead. The praise path
      // returns early, so no tip appears and the button stays enabled.
      if (!what.praise) {
        tip = LoadPluginString(u"Skrib_PraiseTooFast");
        break;
      }
      if (here) Verify(reply);
      return S_OK;
    case kRefused: {
      std::u16string reason;
      if (reply && reply->Get(CsPraise::kErrorCode, &reason)) {
        tip = LoadPluginString(CsPraise::RefusalCode(reason) == kTooFastCode ? u"Skrib_PraiseTooFast"
                                                                             : u"Skrib_PriaseFail");
      } else {
        tip = LoadPluginString(u"Skrib_PriaseFail");
      }
      break;
    }
    default:
      tip = LoadPluginString(u"Skrib_PriaseFail");
      break;
  }
  if (!here) return E_FAIL;
  ShowTip(tip);
  // Until kEnableTimer fires, clicks and tooltips are turned down and the disabled picture shows.
  enabled_ = false;
  timer_.SetTimeout(kEnableDelay, kEnableTimer);
  timing_ = true;
  RepaintItem();
  if (auto item = Item()) item->UpdateItem(0);
  return E_FAIL;
}

// The server asks whether the user means it; a confirmed answer goes out with the praise again.
void CPraiseIconModuleImpl::Verify(IMVData* reply) {
  std::u16string reason;
  if (reply) reply->Get(CsPraise::kErrorCode, &reason);
  auto window = Util::Core::CreateObject<ISkribVerifyWnd>();
  // If the window cannot be made or set up, or Run gives false, nothing is sent and the button
  // stays as it was.
  if (!window || FAILED(window->Init(reason, owner_)) || !window->Run()) return;
  if (!Util::Core::GetService<ISkribMsgMgr>()) return;
  ComPtr<IMVData> answer = Util::Data::CreateMVData();
  MVBuffer sign, data;
  window->GetSign(&sign);
  window->GetVerifyData(&data);
  answer->Set(CsPraise::kVerified, true);
  answer->Set(CsPraise::kSign, sign);
  answer->Set(CsPraise::kVerifyData, data);
  // This request gets its own cookie and entry, so a further demand for verification leads back
  // here.
  Send(answer.get());
}

void CPraiseIconModuleImpl::ShowTip(const std::u16string& text) {
  ILWFrame* row = ItemFrame();
  if (!row) return;
  RECT at{};
  row->GetWindowPos(&at);
  // Turns the row-relative rectangle into a point at the middle of the button's bottom edge. With
  // the row at left 100 and the button from 10 to 63, x is 100 + 73 / 2 = 136.
  POINT point{at.left + (rect_.left + rect_.right) / 2, at.top + rect_.bottom};
  ComPtr<ILWFrame> parent;
  row->GetParent(parent.Put());
  BubbleTipMgr2::PopupBubbleTip(parent ? parent.get() : row, text, u"TOPLEFT", point, kTipIcon, 1000);
}

void CPraiseIconModuleImpl::OnTimer(DWORD id) {
  // Erased by its own id, so each timeout acts once; clearing timing_ lets the row be rebuilt
  // again once no request is open.
  timer_.Erase(id);
  timing_ = false;
  if (id == kEnableTimer) {
    enabled_ = true;
    RepaintItem();
    if (auto item = Item()) item->UpdateItem(0);
  } else if (id == kRefreshTimer) {
    Refresh(last_);
  }
}

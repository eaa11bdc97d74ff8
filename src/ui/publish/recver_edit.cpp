// The receiver edit of the private-message window. A check runs when the edit
// loses the focus and only from "no result yet"; any change of the text puts the
// check back there, so a result always belongs to the text shown.

#include <memory>
#include <string>
#include <vector>

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/lookups/api/lookups.h"
#include "core/users/api/user_api.h"
#include "data/api/account_query.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/users/cs_contacts.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/input_state.h"
#include "platform/services/candidate_list.h"
#include "platform/services/host_fonts.h"
#include "platform/services/user_record_service.h"
#include "platform/taskline/callback_sink.h"
#include "social/api/input_logic_mgr.h"
#include "ui/base/api/lw_class.h"
#include "ui/publish/api/recver_edit.h"
#include "ui/publish/rich_edit_wrapper.h"

namespace publish {
namespace {

constexpr char16_t kTag[] = u"Skrib|Private";
constexpr int kLogLevel = 3;
constexpr DWORD kHideTimer = 1;   // hides the candidates after the focus went
constexpr DWORD kCheckTimer = 2;  // checks the receiver after the focus went
constexpr DWORD kBlurMs = 100;
constexpr LONG kFontPixels = 12;  // 9 points
constexpr char16_t kFontFace[] = u"Verdana";
constexpr char16_t kHeiFontFace[] = u"Microsoft Yahei";  // while the host draws its texts in the Hei face
constexpr DWORD kCandidateReserved = 4;

inline constexpr Key<DWORD> kNotifyKey{lw::edit_event::kNotify};

// Cuts the account id out of a receiver text: from the first "@" to a later ")",
// or to the end; without an "@", from the start. False when nothing but at signs is left.
bool CutRecverAccount(std::u16string_view text, std::u16string* account) {
  const size_t first = text.find_first_not_of(u" \t");
  if (first == std::u16string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(u" \t") - first + 1);
  const size_t at = text.find(u'@'), close = text.rfind(u')');
  std::u16string_view cut = text;
  if (at == std::u16string_view::npos) {
    if (close != std::u16string_view::npos) cut = text.substr(0, close + 1);
  } else {
    cut = close != std::u16string_view::npos && close > at ? text.substr(at, close - at) : text.substr(at);
  }
  std::u16string out;
  for (char16_t c : cut) {
    if (c != u'@') out += c;
  }
  if (out.empty()) return false;
  *account = std::move(out);
  return true;
}

}  // namespace

class CSkribRecverEdit final : public CRichEditWrapper<ISkribRecverEdit> {
 public:
  static constexpr CLSID kClsid = CLSID_SkribRecverEdit;

  CSkribRecverEdit() {
    candidate_sink_->SetHandler(&CSkribRecverEdit::OnCandidateChosen);
    uin_record_sink_->SetHandler(&CSkribRecverEdit::OnUinRecordReply);
    check_account_sink_->SetHandler(&CSkribRecverEdit::OnCheckAccountReply);
    verify_sink_->SetHandler(&CSkribRecverEdit::OnVerifyReply);
    given_account_sink_->SetHandler(&CSkribRecverEdit::OnUpdateAccountInfoCallback);
  }
  ~CSkribRecverEdit() override {
    timer_.Reset();
    candidate_sink_.Reset();
    uin_record_sink_.Reset();
    check_account_sink_.Reset();
    verify_sink_.Reset();
    given_account_sink_.Reset();
    events_.DisconnectAll();
  }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    const HRESULT hr = Base::OnCreate(parent, init);
    if (FAILED(hr)) return hr;
    events_.Connect(Identity(), ControlEvent::kEditNotify, &CSkribRecverEdit::OnEditNotify);
    LWCharFormat format;
    format.mask = kCfBold | kCfItalic | kCfUnderline | kCfColor | kCfSize | kCfFace;
    format.color = 0xFF000000;
    format.pixels = kFontPixels;
    format.face = Util::Misc::IsEnableYaHei() ? kHeiFontFace : kFontFace;
    SetDefaultCharFormat(format);
    return S_OK;
  }
  HRESULT Destroy() override {
    if (candidates_) candidates_->Hide(0);
    timer_.Erase();
    events_.DisconnectAll();
    // A check still under way ends with the edit: no answer reaches the window any more.
    job_.reset();
    candidate_sink_.Reset();
    uin_record_sink_.Reset();
    check_account_sink_.Reset();
    verify_sink_.Reset();
    given_account_sink_.Reset();
    return Base::Destroy();
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event && QueryAs<IUnknown>(sender) == QueryAs<IUnknown>(Identity())) {
      if (event->id == FrameEvent::kKeyDown && candidates_ && candidates_->OnKey(static_cast<DWORD>(event->x))) {
        if (handled) *handled = TRUE;
        if (result) *result = 0;
        return S_OK;
      }
      if (event->id == FrameEvent::kWheel && candidates_ && candidates_->OnWheel(event->x)) {
        if (handled) *handled = TRUE;
        if (result) *result = 0;
        return S_OK;
      }
      if (event->id == FrameEvent::kKeyDown && event->x == kVkReturn) {
        if (handled) *handled = TRUE;  // one line only
        return S_OK;
      }
      if (event->id == FrameEvent::kFocusChanged) OnFocusChange(event->x != 0);
    }
    return Base::OnEvent(sender, event, handled, result);
  }

  // ISkribRecverEdit
  HRESULT SetRecverUin(DWORD uin) override {
    if (uin == 0) {
      ready_ = true;
      SetFocus();
      return S_OK;
    }
    if (ShowRecverOf(uin)) {
      CheckRecver();
      ready_ = true;
      return S_OK;
    }
    Enable(FALSE);
    recver_uin_ = uin;
    ComPtr<IUserRecordService> records = Util::Core::GetService<IUserRecordService>();
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    uins->Append(uin);
    if (!records || FAILED(records->UpdateAccountInfo(uins.get(), uin_record_sink_.get(), nullptr, 0))) {
      Enable(TRUE);
      CheckRecver();
      ready_ = true;
    }
    return S_OK;
  }
  HRESULT GetVerifiedUin(DWORD* out) override {
    if (out) *out = verified_uin_;
    return S_OK;
  }
  HRESULT SetAccountID(std::u16string_view account) override {
    if (account.empty()) {
      ready_ = true;
      SetFocus();
      return S_OK;
    }
    given_account_ = std::u16string(account);
    DWORD uin = 0;
    if (SKUser::API::QueryUinBySKAccount(CMVStringW(given_account_), &uin) && uin) {
      SKLOG(kLogLevel, kTag, u"SetAccountID account = %u", static_cast<unsigned>(uin));
      return SetRecverUin(uin);
    }
    SKLOG(kLogLevel, kTag, u"SetAccountID account = %s", given_account_.c_str());
    Enable(FALSE);
    ComPtr<IUserRecordService> records = Util::Core::GetService<IUserRecordService>();
    ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
    ids->Append(given_account_);
    given_cookie_ = 0;
    const HRESULT hr =
        records ? records->FetchAccountInfoByIds(nullptr, ids.get(), given_account_sink_.get(), &given_cookie_, nullptr)
                : E_FAIL;
    SKLOG(kLogLevel, kTag, u"UpdateAccountInfoByAccountID account = %s", given_account_.c_str());
    if (FAILED(hr)) {
      SKLOG(kLogLevel, kTag, u"UpdateAccountInfoByAccountID account = %s !!!!!!!!!! failed", given_account_.c_str());
      Enable(TRUE);
      CheckRecver();
      ready_ = true;
    }
    return S_OK;
  }
  HRESULT GetAccountID(std::u16string* out) override {
    if (out) *out = given_account_;
    return S_OK;
  }
  HRESULT AddCheckListener(IMVCallbackKey* listener) override {
    if (listener) listeners_.emplace_back(listener);
    return S_OK;
  }

 private:
  // What a running check waits for.
  enum class Waiting { kNothing, kAccount, kServer };

  void Notify(BYTE type, BYTE check = kRecverUnchecked) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(RecverEditKey::kType, type);
    if (type == kRecverEditChecked) record->Set(RecverEditKey::kCheckResult, check);
    ComPtr<IUnknown> hold(Identity());
    const std::vector<ComPtr<IMVCallbackKey>> listeners = listeners_;
    for (const auto& listener : listeners) listener->OnCallback(CALLBACK_RESULT_SUCCEED, 0, record.get());
  }
  std::u16string RawText() {
    std::u16string text;
    GetText(&text);
    return text;
  }

  // "@account", or nick and account; false when the uin's account is not known here.
  // `given` (may be null): the account the caller set, whose resolving is logged.
  bool ShowRecverOf(DWORD uin, const std::u16string* given = nullptr) {
    CMVStringW account, nick;
    UtilSkrib::Account::QueryAccountIdAndNick(uin, account, nick);
    if (account.IsEmpty()) return false;
    CMVBSTR shown;
    if (nick.IsEmpty()) {
      MakeAtAccountText(account, shown);
    } else {
      FormatAccountAndNick(account, nick, shown);
    }
    if (given) {
      SKLOG(kLogLevel, kTag, u"QueryAccountNameAndNick account=%s uin=%u", given->c_str(), static_cast<unsigned>(uin));
      SKLOG(kLogLevel, kTag, u"put_text display text=%s", shown.Str().c_str());
    }
    SetText(shown.Str());
    SetSel(0, 0);
    return true;
  }

  void OnEditNotify(IMVData* record) {
    if (!record || record->Value(kNotifyKey) != kNotifyChanged) return;
    ComPtr<IUnknown> hold(Identity());
    // A check under way belongs to the old text: its answer no longer counts.
    if (waiting_ != Waiting::kNothing) {
      waiting_ = Waiting::kNothing;
      job_ = std::make_unique<Cs0x1070::CCsJob>();
      Enable(TRUE);
    }
    check_ = kRecverUnchecked;
    pending_account_.clear();
    pending_uin_ = 0;
    verified_uin_ = 0;
    if (candidates_) candidates_->Hide(0);
    if (ready_) ShowCandidates(RawText());
    Notify(kRecverEditChanged);
  }

  void ShowCandidates(const std::u16string& text) {
    ComPtr<ISkribInputLogicMgr> logic = Util::Core::GetService<ISkribInputLogicMgr>();
    ComPtr<IMVArray> found;
    if (!logic || FAILED(logic->GetRecverNameList(CMVBSTR(text), found.Put())) || !found) return;
    POINT at{};
    GetCharPos(0, &at);
    RECT rect{};
    GetRect(&rect);
    LONG line = 0;
    GetLineHeight(&line);
    if (!candidates_) candidates_ = Util::Core::CreateObject<IHostCandidateList>();
    if (!candidates_) return;
    candidates_->Show(rect.left + at.x, rect.top + at.y, line + 3, found.get(), Identity(), candidate_sink_.get(), 0,
                      kCandidateReserved, nullptr, nullptr);
  }

  HRESULT OnCandidateChosen(LONG result, UINT_PTR, IMVData* record) {
    if (result != CALLBACK_RESULT_SUCCEED || !record) return E_FAIL;
    const std::u16string text = record->Value(CandidateKey::kSelText);
    if (text.empty()) return S_OK;
    ComPtr<IUnknown> hold(Identity());
    SetText(text + u" ");
    SetSel(0, 0);
    ComPtr<ILWWindow> window;
    if (SUCCEEDED(GetOwnerWindow(window.Put())) && window) window->BringToFront();
    SetFocus();
    Notify(kRecverEditCandidateTaken);
    return S_OK;
  }

  void OnFocusChange(bool gained) {
    timer_.Erase(kHideTimer);
    timer_.Erase(kCheckTimer);
    if (gained) {
      Notify(kRecverEditChecked, kRecverUnchecked);
      return;
    }
    timer_.SetTimeout(kBlurMs, kCheckTimer);
    timer_.SetTimeout(kBlurMs, kHideTimer);
  }
  void OnTimer(DWORD id) {
    if (id == kHideTimer) {
      if (candidates_) candidates_->Hide(1);
    } else if (id == kCheckTimer) {
      CheckRecver();
    }
  }

  void CheckRecver() {
    if (waiting_ != Waiting::kNothing) return;  // the check under way answers for this text
    if (check_ != kRecverUnchecked) {
      SetCheckResult(check_);
      return;
    }
    Enable(FALSE);
    const std::u16string text = RawText();
    std::u16string account;
    if (!CutRecverAccount(text, &account)) {
      SKLOG(kLogLevel, kTag, u"CheckRecverFormat false text = %s", text.c_str());
      if (text.empty()) {
        check_ = kRecverUnchecked;
        Enable(TRUE);
      } else {
        SetCheckResult(kRecverInvalidText);
      }
      return;
    }
    DWORD uin = 0;
    if (SKUser::API::QueryUinBySKAccount(CMVStringW(account), &uin) && uin) {
      Verify(uin);
      return;
    }
    SKLOG(kLogLevel, kTag, u"QueryUinBySKAccount false account = %s", account.c_str());
    pending_account_ = account;
    ComPtr<IUserRecordService> records = Util::Core::GetService<IUserRecordService>();
    ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
    ids->Append(account);
    account_cookie_ = 0;
    if (!records || FAILED(records->FetchAccountInfoByIds(Util::Data::CreateMVArray().get(), ids.get(),
                                                          check_account_sink_.get(), &account_cookie_, nullptr))) {
      SKLOG(kLogLevel, kTag, u"UpdateAccountInfoByAccountID false account = %s", account.c_str());
      SetCheckResult(kRecverNotFound);
      return;
    }
    waiting_ = Waiting::kAccount;
  }

  void Verify(DWORD uin) {
    pending_uin_ = uin;
    if (!job_ || FAILED(job_->SendSubCmd0x1070(uin, verify_sink_.get(), nullptr))) {
      SKLOG(kLogLevel, kTag, u"VerifyPrivateMsgSend false dwUin = %u", static_cast<unsigned>(uin));
      SetCheckResult(kRecverNotFound);
      return;
    }
    waiting_ = Waiting::kServer;
  }

  HRESULT OnCheckAccountReply(LONG result, UINT_PTR cookie, IMVData*) {
    // A reply for a text that has changed since decides nothing.
    if (waiting_ != Waiting::kAccount || cookie != account_cookie_) return S_OK;
    waiting_ = Waiting::kNothing;
    DWORD uin = 0;
    if (result != CALLBACK_RESULT_SUCCEED || !SKUser::API::QueryUinBySKAccount(CMVStringW(pending_account_), &uin) ||
        !uin) {
      SetCheckResult(kRecverNotFound);
      return E_FAIL;
    }
    Verify(uin);
    return S_OK;
  }

  HRESULT OnVerifyReply(LONG result, UINT_PTR, IMVData* reply) {
    if (waiting_ != Waiting::kServer) return S_OK;
    waiting_ = Waiting::kNothing;
    if (result != CALLBACK_RESULT_SUCCEED || !reply) {
      SetCheckResult(kRecverQueryFailed);
      return E_FAIL;
    }
    const BYTE flag = reply->Value(Cs0x1070::kPrivilegeFlag);
    if (flag == Cs0x1070::kAllowed) verified_uin_ = pending_uin_;
    SetCheckResult(flag);
    return S_OK;
  }

  void SetCheckResult(BYTE value) {
    check_ = value;
    Enable(TRUE);
    Notify(kRecverEditChecked, value);
  }

  HRESULT OnUinRecordReply(LONG result, UINT_PTR, IMVData*) {
    ComPtr<IUnknown> hold(Identity());
    Enable(TRUE);
    if (result == CALLBACK_RESULT_SUCCEED) ShowRecverOf(recver_uin_);
    CheckRecver();
    ready_ = true;
    return result == CALLBACK_RESULT_SUCCEED ? S_OK : E_FAIL;
  }

  // The answer to SetAccountID's own request; one for an older request is ignored.
  HRESULT OnUpdateAccountInfoCallback(LONG result, UINT_PTR cookie, IMVData*) {
    SKLOG(kLogLevel, kTag, u"%s", u"OnUpdateAccountInfoCallback back");
    if (cookie != given_cookie_) return S_OK;
    ComPtr<IUnknown> hold(Identity());
    Enable(TRUE);
    DWORD uin = 0;
    if (result == CALLBACK_RESULT_SUCCEED && SKUser::API::QueryUinBySKAccount(CMVStringW(given_account_), &uin) &&
        uin) {
      SKLOG(kLogLevel, kTag, u"QueryUinBySKAccount account=%s uin=%u", given_account_.c_str(),
            static_cast<unsigned>(uin));
      recver_uin_ = uin;
      ShowRecverOf(uin, &given_account_);
    }
    // Also when the account did not resolve: the edit is the user's again.
    CheckRecver();
    ready_ = true;
    return result == CALLBACK_RESULT_SUCCEED ? S_OK : E_FAIL;
  }

  CControlEventSink<CSkribRecverEdit> events_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribRecverEdit>> candidate_sink_{this};
  std::vector<ComPtr<IMVCallbackKey>> listeners_;
  CCallbackSinkHolder<CallbackKeySink<CSkribRecverEdit>> uin_record_sink_{this};
  DWORD recver_uin_ = 0;
  BYTE check_ = kRecverUnchecked;
  std::u16string pending_account_;
  DWORD pending_uin_ = 0;
  CCallbackSinkHolder<CallbackKeySink<CSkribRecverEdit>> check_account_sink_{this};
  DWORD account_cookie_ = 0;
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
  DWORD verified_uin_ = 0;
  std::u16string given_account_;
  bool ready_ = false;
  Waiting waiting_ = Waiting::kNothing;
  ComPtr<IHostCandidateList> candidates_;
  // Made anew when a text change drops the check under way, which cancels its request.
  std::unique_ptr<Cs0x1070::CCsJob> job_ = std::make_unique<Cs0x1070::CCsJob>();
  CCallbackSinkHolder<CallbackKeySink<CSkribRecverEdit>> verify_sink_{this};
  DWORD given_cookie_ = 0;
  CCallbackSinkHolder<CallbackKeySink<CSkribRecverEdit>> given_account_sink_{this};

  friend class CallbackKeySink<CSkribRecverEdit>;
};
SKRIB_OBJECT_ENTRY(CSkribRecverEdit);
SKRIB_LW_CLASS(CSkribRecverEdit, u"SkribRecverEdit");

}  // namespace publish

/*
 * Shows a user's level as an image in a badge and opens the level page when it is clicked. Attach
 * finds the badge, hides it and looks in the level cache; a hit is shown at once, a miss goes to
 * the server through one job. The answer is cached under the user it names and shown only if that
 * user is still the current one. A user who came while the job was busy is marked as waiting and
 * looked up again when the callback arrives.
 */
#include "ui/profile/api/level_logic.h"

#include <string>
#include <utility>

#include "core/api/log.h"
#include "core/api/report_evt.h"
#include "core/api/singleton.h"
#include "core/api/strings.h"
#include "core/users/api/info_read.h"
#include "core/users/api/user_api.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/flags/cs_user_flags.h"
#include "net/api/sub_cmd_keys.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/level_cache.h"
#include "platform/services/url.h"
#include "ui/base/api/layout_loading.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|SkribLeveLogic";
constexpr char16_t kImageFormat[] = u"Skrib\\skleveui\\level-%lu.png";
constexpr BYTE kHidden = 0;
constexpr BYTE kShown = 255;

struct ClickReport {
  LevelHost host;
  const char16_t* report;
  const char16_t* from;
};
// One row for each host kind, searched on a click; a host without a row would send no report and
// add no FROM value.
constexpr ClickReport kClickReports[] = {
    {LevelHost::kGuestHeader, u"0x80022e3", u"im.Skrib.guest"},
    {LevelHost::kHeadTip, u"0x80022dd", u"im.Skrib.profile.t"},
    {LevelHost::kOwnHeader, u"0x80022e4", u"im.Skrib.guest"},
    {LevelHost::kUserInfoCard, u"0x80022e0", u"im.Skrib.profile.t"},
};

}  // namespace

struct SkribLeveLogic::State {
  State() { level_sink->SetHandler(&State::OnFetchLevelCallback); }

  CControlEventSink<State> events{this};
  DWORD uin = 0;
  ComPtr<IUnknown> container;
  Cs0x109::CCsJob query_job{nullptr};
  ComPtr<ILWRichStatic> badge;
  LevelHost host = LevelHost::kHeadTip;
  CCallbackSinkHolder<CallbackKeySink<State>> level_sink{this};
  WORD level = 0;
  BOOL hover = FALSE;
  BOOL tips = TRUE;
  // The user shown was not asked for: the one request the job takes was on its way for another.
  bool waiting_turn = false;

  // Shows the cached level at once, else asks the server; a busy job has the user wait for its turn.
  void ShowOrAsk() {
    auto cache = Util::Core::GetSingleton<ISkribLevelCache>();
    // Without the cache nothing is asked either, and the badge keeps the alpha that Attach gave
    // it.
    if (!cache) return;
    BYTE cached = 0;
    BOOL found = FALSE;
    cache->GetLevel(uin, &cached, &found);
    if (found) {
      badge->SetAlpha(kShown);
      ShowLevel(cached);
      return;
    }
    // A failed send marks the user as waiting; the next callback of the job clears the mark and
    // tries again.
    waiting_turn = FAILED(query_job.SendSubCmd0x109(uin, level_sink.get(), nullptr));
  }

  void ShowLevel(WORD value) {
    level = value;
    // Nodes are appended, so the old image has to go first or the badge would show two.
    badge->Clear();
    CMVStringW name;
    // %lu reads a DWORD, hence the cast from WORD. A value of 7 gives Skrib\skleveui\level-7.png,
    // to which the resource prefix is added.
    name.Format(kImageFormat, static_cast<DWORD>(value));
    ComPtr<IMVData> node = Util::Data::CreateMVData();
    const std::u16string image = GetResPathPrefix() + std::u16string(name);
    node->SetAs(lw::node::kContent, image);
    node->SetAs(lw::node::kTexture, image);
    node->SetAs(lw::node::kCursor, std::u16string(u"hand"));
    badge->AppendNode(u"image", node.get());
    badge->SetHidden(FALSE);
  }

  HRESULT OnFetchLevelCallback(LONG result, UINT_PTR, IMVData* reply) {
    SKLOG(3, kTag, u"SkribLeveLogic OnFetchLevelCallback");
    if (result == CALLBACK_RESULT_SUCCEED && badge) TakeLevel(reply);
    // The job is free again: the user shown now, who came while it was busy, is asked for.
    if (std::exchange(waiting_turn, false) && uin && badge) ShowOrAsk();
    return S_OK;
  }

  void TakeLevel(IMVData* reply) {
    // A missing reply gives user 0 and, with no values to read, level 0.
    const DWORD replied = reply ? reply->Value(SubKey::kUin, DWORD{0}) : 0;
    ComPtr<IMVArray> values;
    if (reply) reply->Get(SubKey::kResultData, &values);
    BYTE value = 0;
    const DWORD n = values ? values->GetCount() : 0;
    for (DWORD i = 0; i < n; ++i) {
      ComPtr<IMVData> element;
      // Each element overwrites the one before, so the last decides: flags 3 and 5 give 5, while 3
      // followed by an unreadable element gives 0.
      value = values->GetAt(i, &element) && element ? element->Value(CsFlags::kFlagValue, BYTE{0}) : 0;
    }
    // A late answer for another user is kept for that user but changes nothing shown.
    if (auto cache = Util::Core::GetSingleton<ISkribLevelCache>()) cache->SetLevel(replied, value, 1);
    // The job may have been sent for a user who has since been replaced; showing that level would
    // put it beside the wrong nick.
    if (replied != uin) return;
    ShowLevel(value);
    // Attach made the badge transparent, so it has to be made opaque here once the level is known.
    badge->SetAlpha(kShown);
  }

  void OnLevelClick(IMVData*) {
    ComPtr<IMVData> account;
    // The address needs the user's account, so nothing is reported or opened until that record can
    // be read.
    if (!badge || !SKUser::API::QueryAccountInfo(uin, account.Put()) || !account) return;
    CFmtString fmt;
    Util::URL::GetSignFmt(fmt);
    fmt.PropertyStr(u"TargetAccount", std::u16string(CSKAccountInfoRead(account.get()).GetAccount()));
    for (const ClickReport& r : kClickReports) {
      // For kGuestHeader only the first row passes, which sends its report and fills FROM with
      // im.Skrib.guest.
      if (r.host != host) continue;
      FireReport(r.report);
      fmt.PropertyStr(u"FROM", r.from);
    }
    const CMVStringW url = fmt.DoFormat(LoadPluginString(u"URL_SKRIB_LEVEL"));
    Util::URL::OpenUrlInIM(url.c_str(), 0, u"0");
  }
  void OnLevelMouseEnter(IMVData*) { hover = TRUE; }
  void OnLevelMouseLeave(IMVData*) { hover = FALSE; }
};

SkribLeveLogic::SkribLeveLogic() : s_(std::make_unique<State>()) {}
SkribLeveLogic::~SkribLeveLogic() = default;

BOOL SkribLeveLogic::Attach(DWORD uin, IUnknown* container) {
  if (!container) return FALSE;
  SKLOG(3, kTag, u"SkribLeveLogic Attach");
  // The badge is looked up and its events connected only while none is held, so attaching again
  // for another user does not connect the handlers twice.
  if (!s_->badge) {
    ComPtr<ILWRichStatic> badge;
    if (!lw::FindChildAs(lw::GetSelfFrame(container), u"SkribLevel", &badge)) return FALSE;
    s_->events.Connect(badge.get(), ControlEvent::kNodeEnter, &State::OnLevelMouseEnter);
    s_->events.Connect(badge.get(), ControlEvent::kNodeLeave, &State::OnLevelMouseLeave);
    s_->events.Connect(badge.get(), ControlEvent::kNodeClick, &State::OnLevelClick);
    s_->badge = badge;
    s_->ShowLevel(0);
  }
  // The uin must be set before ShowOrAsk, which uses it for both the cache and the request.
  s_->uin = uin;
  s_->container = container;
  // The former user's level, or the level 0 image set above, stays invisible until the new user's
  // level is known.
  s_->badge->SetAlpha(kHidden);
  s_->ShowOrAsk();
  return TRUE;
}

void SkribLeveLogic::SetHostKind(LevelHost kind) { s_->host = kind; }
void SkribLeveLogic::SetTipsEnabled(BOOL enabled) { s_->tips = enabled; }

void SkribLeveLogic::Detach() {
  s_->uin = 0;
  s_->container.Reset();
  s_->events.DisconnectAll();
  // With the badge released, a late answer shows nothing, and the next Attach searches for the
  // control and connects it again.
  s_->badge.Reset();
  s_->hover = FALSE;
  s_->waiting_turn = false;
}

DWORD SkribLeveLogic::uin() const { return s_->uin; }
WORD SkribLeveLogic::level() const { return s_->level; }

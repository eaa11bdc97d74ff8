// Texts and small answers about a buddy's newest message, and the opener of a
// user's web pages, for the controls inside the host's windows.

#include "host/api/newest_texts.h"

#include "core/api/log.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/users/api/user_api.h"
#include "data/api/account_query.h"
#include "host/api/buddy_skrib_info_mgr.h"
#include "host/texts/fetched_account.h"
#include "platform/corekit/fmt_string.h"
#include "platform/services/contact.h"
#include "platform/services/control_bits.h"
#include "platform/services/url.h"

namespace SkribNewest {

namespace {

constexpr BYTE kTypeOwn = 1, kTypeRebroadcast = 2, kTypePraise = 13;
constexpr DWORD kCtrlBitBuddySkrib = 120, kCtrlBitSkribState = 119;
constexpr DWORD kMaskHasSkrib = 2, kBitHasSkrib = 30;
constexpr DWORD kMaskHidden = 3, kBitHidden = 62;

inline constexpr Key<std::u16string> kAccountId{u"strAccountID"};
inline constexpr Key<ComPtr<IMVArray>> kVideos{u"arrVideoUrl"};

// True for the types that carry another message inside them; their media and part of their text
// are taken from that origin.
bool Quoting(BYTE type) { return type == kTypeRebroadcast || type == kTypePraise; }

// Breaks and tabs are dropped, not turned into spaces: "a\r\nb" becomes "ab".
CMVStringW WithoutBreaks(const CMVStringW& text) {
  CMVStringW out;
  for (char16_t c : text)
    if (c != u'\r' && c != u'\n' && c != u'\t') out.push_back(c);
  return out;
}

// Breaks go first, so they do not use up the limit. The mark is added on top of it: with limit 140
// and "...", a text of 141 characters comes back as 143, while one of 140 is returned without a
// mark.
CMVStringW Cut(const CMVStringW& text, std::size_t limit, const CMVStringW& mark) {
  CMVStringW out = WithoutBreaks(text);
  if (out.size() <= limit) return out;
  out.resize(limit);
  return out + mark;
}

/// The place's newest message, looked at without a store reference.
class NewestMsg {
 public:
  // The result of the peek is not looked at; an empty record_ is what stands for "no message" in
  // the tests below.
  NewestMsg(DWORD uin, DWORD place) { PeekNewestMsg(uin, place, record_.Put()); }

  explicit operator bool() const { return record_ != nullptr; }
  // Does not check for a missing record, so test the object first, as the callers here do.
  CSKMsgInfoRead read() const { return CSKMsgInfoRead(record_.get()); }
  /// The message itself, or the origin of a quoting message (null without one).
  ComPtr<IMVData> Shown() const {
    if (!record_) return {};
    CSKMsgInfoRead msg(record_.get());
    if (!Quoting(msg.GetType())) return record_;
    ComPtr<IMVData> origin;
    // A quoting message without a readable origin gives null, not the quoting message itself, so
    // the media queries below answer 0 for it.
    if (!msg.GetOriginMsgInfo(origin.Put())) return {};
    return origin;
  }

 private:
  ComPtr<IMVData> record_;
};

CMVStringW PlainText(const CSKMsgInfoRead& msg, int type) {
  CMVStringW text;
  msg.GetPlainText(text, type, TRUE);
  return text;
}

CMVStringW OriginLeft(const CSKMsgInfoRead& origin) {
  CMVBSTR account, nick;
  origin.GetId(account);
  origin.GetNick(nick);
  CFmtString fmt;
  fmt.PropertyStr(u"Account", account.View());
  fmt.PropertyStr(u"Nick", nick.View());
  return fmt.DoFormat(LoadPluginString(u"Skrib_TransMsgOriginalLeft"));
}

// Gives the same count twice: plain is the bare number, text is the number set into the string
// loaded under format_key.
void FormatCount(DWORD count, const char16_t* format_key, CMVStringW& plain, CMVStringW& text) {
  CFmtString number;
  number.PropertyDWord(u"n", count);
  plain = number.DoFormat(u"$n$");
  CFmtString fmt;
  fmt.PropertyDWord(u"count", count);
  text = fmt.DoFormat(LoadPluginString(format_key));
}

// A failed query reads as a clear bit, so callers cannot tell "not set" from "not known".
bool MaskBit(DWORD uin, DWORD type, DWORD bit) {
  int value = 0;
  return SUCCEEDED(Util::Contact::IsMaskFlagValid(uin, type, bit, &value)) && value;
}

}  // namespace

CMVStringW MakeDigestText(const CMVStringW& text) { return Cut(text, 140, u"..."); }
CMVStringW CutTipText18(const CMVStringW& text) { return Cut(text, 18, LoadPluginString(u"SkribBuddy_Point")); }
CMVStringW CutTipText75(const CMVStringW& text) { return Cut(text, 75, LoadPluginString(u"SkribBuddy_Point")); }

void FormatMsgCount(DWORD uin, CMVStringW& plain, CMVStringW& text) {
  FormatCount(SKUser::API::QueryPublishMsgCount(uin, nullptr), u"Skrib_MsgCntFormat", plain, text);
}
void FormatListenerCount(DWORD uin, CMVStringW& plain, CMVStringW& text) {
  // Preset because the query's result is not checked: if it writes nothing, the text shows 0.
  DWORD count = 0;
  SKUser::API::QueryFansCount(uin, &count);
  FormatCount(count, u"Skrib_ListnerCntFormat", plain, text);
}
void FormatConcernerCount(DWORD uin, CMVStringW& plain, CMVStringW& text) {
  DWORD count = 0;
  SKUser::API::QueryIdolCount(uin, &count);
  FormatCount(count, u"Skrib_ConcernerCntFormat", plain, text);
}

int HasNewestMsgOfPlace(DWORD uin, DWORD place) { return NewestMsg(uin, place) ? 1 : 0; }

int GetNewestMsgType(DWORD uin, DWORD* type, DWORD place) {
  NewestMsg msg(uin, place);
  if (!msg) return 0;
  if (type) *type = msg.read().GetType();
  return 1;
}

int GetNewestMsgFirstPicUrl(DWORD uin, BSTR* url, DWORD place) {
  NewestMsg msg(uin, place);
  ComPtr<IMVData> shown = msg.Shown();
  ComPtr<IMVArray> urls;
  std::u16string first;
  // Only the first address counts. A null url is allowed and turns the call into a plain test for
  // a picture, as GetNewestMsgTipText uses it.
  if (!shown || !CSKMsgInfoRead(shown.get()).GetPicUrls(urls.Put()) || !urls || !urls->GetAt(0, &first)) return 0;
  // Detach hands the string over, so the caller has to free it.
  if (url) *url = CMVBSTR(first).Detach();
  return 1;
}

int HasNewestMsgMusic(DWORD uin, DWORD place) {
  NewestMsg msg(uin, place);
  ComPtr<IMVData> shown = msg.Shown();
  CMVStringW music;
  return shown && CSKMsgInfoRead(shown.get()).GetMusicUrl(music) ? 1 : 0;
}

int HasNewestMsgVideo(DWORD uin, DWORD place) {
  NewestMsg msg(uin, place);
  ComPtr<IMVData> shown = msg.Shown();
  ComPtr<IMVArray> videos;
  // An array that is present but empty counts as no video.
  return shown && shown->Get(kVideos, &videos) && videos && videos->GetCount() > 0 ? 1 : 0;
}

int GetNewestMsgShownRecord(DWORD uin, IMVData** record, DWORD place) {
  NewestMsg msg(uin, place);
  ComPtr<IMVData> shown = msg.Shown();
  // On 0 the caller's pointer is left as it was; on 1 it receives a reference that the caller must
  // release.
  if (!shown || !record) return 0;
  *record = shown.Detach();
  return 1;
}

int GetNewestMsgTextPieces(DWORD uin, std::vector<MsgTextPiece>& pieces, DWORD place) {
  NewestMsg msg(uin, place);
  if (!msg) return 0;
  // Cleared only once a message is found, so a return of 0 leaves the caller's earlier pieces in
  // place.
  pieces.clear();
  msg.read().GetTextPieces(pieces, TRUE, TRUE);
  return 1;
}

// An own message gives its text; a quoting one gives its own words, then the origin's text between
// a left part naming its author and a right part. Without an origin only the quoting words remain.
// For other types text keeps what the caller passed in, though the answer is still 1.
int GetNewestMsgFullText(DWORD uin, CMVStringW& text, BYTE* status, DWORD place) {
  NewestMsg msg(uin, place);
  if (!msg) return 0;
  const CSKMsgInfoRead read = msg.read();
  if (status) *status = read.GetStatus();
  const BYTE type = read.GetType();
  if (type == kTypeOwn) {
    text = PlainText(read, kTypeOwn);
  } else if (Quoting(type)) {
    text = PlainText(read, type);
    ComPtr<IMVData> origin_record;
    if (read.GetOriginMsgInfo(origin_record.Put()) && origin_record) {
      const CSKMsgInfoRead origin(origin_record.get());
      text += OriginLeft(origin) + PlainText(origin, kTypeOwn) + LoadPluginString(u"Skrib_TransMsgOriginalRight");
    }
  }
  return 1;
}

int GetNewestMsgTipText(DWORD uin, CMVStringW& text, BYTE* status, DWORD place) {
  NewestMsg msg(uin, place);
  if (!msg) return 0;
  const CSKMsgInfoRead read = msg.read();
  if (status) *status = read.GetStatus();
  // The prefix tells of the shown message's media, which for a quoting message is the origin's.
  CMVStringW prefix;
  // One prefix at most, in the order video, music, picture: a message with both a video and
  // pictures is announced as a video.
  if (HasNewestMsgVideo(uin, place)) {
    prefix = LoadPluginString(u"SkribBuddy_VideoTip");
  } else if (HasNewestMsgMusic(uin, place)) {
    prefix = LoadPluginString(u"SkribBuddy_MusicTip");
  } else if (GetNewestMsgFirstPicUrl(uin, nullptr, place)) {
    prefix = LoadPluginString(u"SkribBuddy_ImageTip");
  }
  const BYTE type = read.GetType();
  if (type == kTypeOwn) {
    // The prefix counts towards the limit: one of 4 characters leaves 71 for the message before
    // the mark is added.
    text = CutTipText75(prefix + PlainText(read, kTypeOwn));
  } else if (Quoting(type)) {
    text = CutTipText18(prefix + PlainText(read, type));
    // Added after the cut, which would have removed it. Empty quoting words get no break, so the
    // tip does not begin with a blank line.
    if (!text.empty()) text += u"\n";
    ComPtr<IMVData> origin;
    if (read.GetOriginMsgInfo(origin.Put()) && origin) {
      text += CutTipText75(LoadPluginString(u"SkribBuddy_TextTip") + PlainText(CSKMsgInfoRead(origin.get()), kTypeOwn));
    }
  }
  return 1;
}

// Answers 0 when the feature is switched off or the user is hidden, 1 when the user's mask bit is
// set and 2 when it is not. The hidden bit is looked at only for other users; for the own user the
// registration is checked first, and without it the answer is 2 whatever the mask says.
int GetSkribState(DWORD uin) {
  if (uin == Util::Contact::GetSelfUin()) {
    if (!Util::Misc::IsServerControlBitOn(kCtrlBitBuddySkrib) || !Util::Misc::IsServerControlBitOn(kCtrlBitSkribState))
      return 0;
    if (!SKUser::API::IsRegSkrib(0)) return 2;
    return MaskBit(uin, kMaskHasSkrib, kBitHasSkrib) ? 1 : 2;
  }
  ComPtr<IBuddySkribInfoMgr> mgr;
  // The manager is needed only to exist here; without it a buddy's state is 0.
  if (!GetBuddySkribInfoMgr(mgr.Put()) || !mgr || !Util::Misc::IsServerControlBitOn(kCtrlBitSkribState)) return 0;
  if (MaskBit(uin, kMaskHidden, kBitHidden)) return 0;
  return MaskBit(uin, kMaskHasSkrib, kBitHasSkrib) ? 1 : 2;
}

namespace {

// Builds the address for the page kind and opens it. The account must not be null, and uin must be
// the real number, since comparing it with the own one chooses between guest and own pages.
void OpenWithAccount(DWORD uin, IMVData* account, BYTE kind, const CMVStringW& from, BOOL with_msg_id, DWORD place) {
  const DWORD self = Util::Contact::GetSelfUin();
  CFmtString fmt;
  Util::URL::GetSignFmt(fmt);
  fmt.PropertyStr(u"TargetAccount", account->Value(kAccountId));
  fmt.PropertyStr(u"FROM", from);
  CMVStringW url;
  if (kind == kUserHomePage) {
    ComPtr<IBuddySkribInfoMgr> mgr;
    if (!GetBuddySkribInfoMgr(mgr.Put()) || !mgr) return;
    const bool own = uin == self;
    const bool registered = SKUser::API::IsRegSkrib(0) != 0;
    const char16_t* key = nullptr;
    if (!with_msg_id) {
      key = !own ? u"Skrib_GuestPage" : registered ? u"SkribHomePage_More" : u"SkribHomePageWithoutReg_MainPanelVas";
    } else {
      NewestMsg msg(uin, place);
      // A page for a certain message cannot be built without one, so nothing opens and no click is
      // recorded.
      if (!msg) return;
      fmt.PropertyUInt64(u"MsgID", msg.read().GetTweetID(), u"%llu");
      // Registration matters only for the own page: another user gets the guest page either way,
      // and an own unregistered user gets the same page with or without a message ID.
      key = !own         ? u"Skrib_GuestPageWithMsgID"
            : registered ? u"SkribHomePage_WithMsgID"
                         : u"SkribHomePageWithoutReg_MainPanelVas";
    }
    url = fmt.DoFormat(LoadPluginString(key));
    DWORD time = 0;
    if (FAILED(mgr->GetNewestMsgTime(uin, &time, place))) time = 0;
    // Stores the time of the newest message, not of the click, under this user and place; 0 stands
    // in when that time cannot be had.
    mgr->SetLastClickTime(uin, time, place);
  } else if (kind == kCareHePage) {
    url = fmt.DoFormat(LoadPluginString(u"SkribCareHe"));
  } else if (kind == kHeCarePage) {
    url = fmt.DoFormat(LoadPluginString(u"SkribHeCare"));
  }
  Util::URL::OpenUrlInIM(url.c_str(), 0, u"0");
}

}  // namespace

void OpenUserWebHomePage(DWORD uin, BYTE kind, const CMVStringW& from, BOOL with_msg_id, BOOL report_no_account,
                         DWORD place, ILWElement* clicked) {
  if (uin == 0) return;
  const DWORD self = Util::Contact::GetSelfUin();
  // Resolved before the lookup, so that the request and the later test for the own page both see
  // the real number.
  if (uin == kSelfPlaceholder) uin = self;
  // Holds a reference because the answer may come after this function has returned. The lambda
  // captures by value for the same reason: from is only a reference to the caller's string.
  ComPtr<ILWElement> tip_at(clicked);
  // A record the host does not hold yet is asked for first; the page opens on the answer. The own page stands in
  // only for a user the server knows no account of, never for one it could not be asked about.
  WithAccountOf(uin, [=](AccountOutcome outcome, IMVData* account) {
    if (outcome == AccountOutcome::kFailed) {
      SKLOG(3, u"Skrib|OpenUserWebHomePage", u"the account of %lu could not be had: no page opens", uin);
      ShowUserPageFailTip(tip_at.get());
      return;
    }
    if (outcome == AccountOutcome::kHeld) {
      OpenWithAccount(uin, account, kind, from, with_msg_id, place);
      return;
    }
    if (report_no_account) FireReport(u"0x80027d9");
    ComPtr<IMVData> own;
    // Looked up locally only, with no fetch: if the own record is not held, no page opens. Passing
    // self as the user makes the own page's address and click record apply.
    if (SKUser::API::QueryAccountInfo(self, own.Put()) && own)
      OpenWithAccount(self, own.get(), kind, from, with_msg_id, place);
  });
}

}  // namespace SkribNewest

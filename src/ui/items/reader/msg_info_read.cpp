/*
 * Reads one message record and turns its text runs into four forms: display text, typed pieces,
 * clipboard text and rich-edit XML. ForEachRun walks the runs for GetPlainText and GetTextPieces,
 * and these two serve GetCopyText and GetRichEditXml, which reach the quoted message through
 * Origin as a second reader. The message type steers the composing: a quoting message writes its
 * own part first, then "|| " and the quoted author and text. StatusStyle can put a fixed text in
 * place of a removed quoted message. RichEditWriter holds the XML syntax and remembers whether a
 * face was written, which becomes the result of GetRichEditXml.
 */
#include "ui/items/reader/api/msg_info_read.h"

#include "core/api/core.h"
#include "core/api/strings.h"
#include "platform/corekit/fmt_string.h"
#include "platform/services/face_service.h"
#include "ui/items/reader/api/msg_info_keys.h"

namespace {

namespace K = MsgInfoKey;

// Types 1 and 5 are handled alike. A type that is neither quoting, standing alone nor kMsgTalk,
// such as 6, leaves GetCopyText with just a blank and the message's address.
enum EMsgType : int {
  kMsgOriginal = 1,
  kMsgRebroadcast = 2,
  kMsgTalk = 3,
  kMsgComment = 4,
  kMsgOriginalToo = 5,
  kMsgRebroadcastComment = 7,
  kMsgQuote = 13,
};

// Statuses 1 and 4 lead to the same system text, 3 to the author's. Any other value, with 0 for a
// missing one, shows the message as written.
enum EMsgStatus : BYTE {
  kStatusSystemDeleted = 1,
  kStatusUserDeleted = 3,
  kStatusSystemRemoved = 4,
};

// Stands for a run without a type. It equals no ETextRunType value, so such a run is written as
// plain text.
constexpr BYTE kNoTextType = 0xFF;
constexpr DWORD kDefaultImageSide = 100;
constexpr char16_t kPicSizeSuffix[] = u"/2000";
// A tab is not among these, so a text of one tab counts as own text.
constexpr std::u16string_view kOwnTextBlanks = u" \r\n";

constexpr char16_t kXmlHead[] = u"<ZimoRichEditFormat><Info version=\"1001\"></Info>";
constexpr char16_t kXmlTail[] = u"</ZimoRichEditFormat>";
constexpr char16_t kElementOpen[] = u"<EditElement type=\"0\"><![CDATA[";
constexpr char16_t kElementClose[] = u"]]></EditElement>";
constexpr char16_t kFaceElement[] =
    u"<EditElement type=\"2\" sysfaceindex=\"%ld\" filepath=\"\" shortcut=\"\"></EditElement>";

// These types carry a quoted message. The answer also decides in StatusStyle whether a removed
// message gets its replacement text, so a new quoting type belongs here and, for its related id,
// in GetRelativeMsgID.
bool IsQuoting(int type) {
  return type == kMsgRebroadcast || type == kMsgComment || type == kMsgRebroadcastComment || type == kMsgQuote;
}
// kMsgTalk is written with author and text like these types, but without its pictures, so it is
// left out here.
bool StandsAlone(int type) { return type == kMsgOriginal || type == kMsgOriginalToo; }

CMVStringW CombinedName(std::u16string_view account, std::u16string_view nick) {
  CFmtString fmt;
  fmt.PropertyStr(u"Account", account);
  fmt.PropertyStr(u"Nick", nick);
  return fmt.DoFormat(LoadPluginString(u"Skrib_NewFansPrompt_TipFmt2"));
}

// The style text that replaces a removed quoted message, or null when it shows as written.
const char16_t* StatusStyle(IMVData* record, int type) {
  // `type` belongs to the message being written, the status to `record`. A caller that passes
  // kMsgOriginal ends here and gets the text whatever the status is. `record` must not be null.
  if (!IsQuoting(type)) return nullptr;
  BYTE status = 0;
  record->Get(K::kStatus, &status);
  if (status == kStatusSystemDeleted || status == kStatusSystemRemoved) {
    return u"Skrib_RelativeContent_SystemDeleteStyle";
  }
  if (status == kStatusUserDeleted) return u"Skrib_RelativeContent_UserDeleteStyle";
  return nullptr;
}

// Calls `run` with every run record of the text, in order.
template <class Fn>
void ForEachRun(IMVData* record, Fn run) {
  ComPtr<IMVArray> runs;
  // A missing array means no calls at all, and an entry that cannot be read is passed over, so
  // `run` gets a record that is not null.
  if (!record->Get(K::kTextInfo, &runs) || !runs) return;
  for (DWORD i = 0, n = runs->GetCount(); i < n; ++i) {
    ComPtr<IMVData> entry;
    if (!runs->GetAt(i, &entry) || !entry) continue;
    BYTE kind = kNoTextType;
    entry->Get(K::kTextType, &kind);
    run(kind, entry.get());
  }
}

std::u16string Str(IMVData* record, const Key<std::u16string>& key) {
  std::u16string s;
  record->Get(key, &s);
  return s;
}

bool HasOwnText(const CMVStringW& own) {
  // An empty text passes; only a text that has characters and consists wholly of blanks fails. So
  // "" and "a " give true, while " \r\n" gives false and the author is then left out of a quoting
  // message.
  return own.empty() || own.find_first_not_of(kOwnTextBlanks) != CMVStringW::npos;
}

// Writes a message into the host's rich-edit format. A text may hold "]]>", which
// would end its section early, so each is split across two sections.
class RichEditWriter {
 public:
  // Starts the document at once and replaces what `out` held. `out` is kept by reference, so it
  // must outlive the writer, and the XML is complete only after Finish.
  explicit RichEditWriter(CMVStringW& out) : out_(out), faces_(Util::Core::GetService<IFaceService>()) {
    out_ = kXmlHead;
  }

  void Text(std::u16string_view text) { Element(u"", text, u""); }
  void TextAfterBlank(std::u16string_view text) { Element(u" ", text, u""); }
  // The trailing blank parts the name from what follows, which is why callers add the first text
  // after an author without a blank of its own.
  void Author(std::u16string_view author) { Element(u"", author, u" "); }
  void Quote(std::u16string_view author) { Element(u"|| ", author, u" "); }
  void Blank() { Element(u" ", u"", u""); }

  void Pieces(const std::vector<MsgTextPiece>& pieces) {
    for (const MsgTextPiece& piece : pieces) {
      // A face that Face cannot resolve has written nothing yet, so it falls through and appears
      // as its text code.
      if (piece.kind == MsgTextPiece::kFace && Face(piece.text)) continue;
      Text(piece.text);
    }
  }

  // Must be the last call, since it closes the root element.
  BOOL Finish(std::u16string_view address) {
    TextAfterBlank(address);
    out_ += kXmlTail;
    return face_written_ ? TRUE : FALSE;
  }

 private:
  // Only `text` is searched for the section end. `before` and `after` are written as they stand,
  // so they must not hold "]]>".
  void Element(std::u16string_view before, std::u16string_view text, std::u16string_view after) {
    out_ += kElementOpen;
    out_ += before;
    for (size_t from = 0;;) {
      size_t at = text.find(u"]]>", from);
      if (at == std::u16string_view::npos) {
        out_ += text.substr(from);
        break;
      }
      out_ += text.substr(from, at - from);
      // For "a]]>b" the search hits at 1: "a" is written, "]]" ends the first section, ">" begins
      // the next, and the loop goes on at 4 with "b". Read together, the two sections give the
      // text back unchanged.
      out_ += u"]]]]><![CDATA[>";
      from = at + 3;
    }
    out_ += after;
    out_ += kElementClose;
  }

  bool Face(const std::u16string& code) {
    if (!faces_) return false;
    ComPtr<IFaceInfo> face;
    CMVBSTR text(code);
    if (FAILED(faces_->GetFaceByText(text, face.Put())) || !face) return false;
    INT index = -1;
    // A known face whose index cannot be read is still written, with -1, and still counts as a
    // face.
    if (FAILED(face->GetIndex(&index))) index = -1;
    CMVStringW element;
    element.Format(kFaceElement, static_cast<LONG>(index));
    out_ += element;
    face_written_ = true;
    return true;
  }

  CMVStringW& out_;
  ComPtr<IFaceService> faces_;
  bool face_written_ = false;
};

}  // namespace

UINT64 CSKMsgInfoRead::GetTweetID() const { return Read(K::kTweetId); }
DWORD CSKMsgInfoRead::GetTime() const { return Read(K::kTime); }
DWORD CSKMsgInfoRead::GetSenderUin() const { return Read(K::kSenderUin); }
DWORD CSKMsgInfoRead::GetRootSenderUin() const { return Read(K::kRootSenderUin); }
BYTE CSKMsgInfoRead::GetFrom() const { return Read(K::kFrom); }
DWORD CSKMsgInfoRead::GetPubFrom() const { return Read(K::kPubFrom); }
BYTE CSKMsgInfoRead::GetStatus() const { return Read(K::kStatus); }
BYTE CSKMsgInfoRead::GetType() const { return Read(K::kType); }
BYTE CSKMsgInfoRead::GetContentType() const { return Read(K::kContentType); }
BOOL CSKMsgInfoRead::IsFamous() const { return Read(K::kFamous) ? TRUE : FALSE; }
BOOL CSKMsgInfoRead::IsStar() const { return Read(K::kStar) ? TRUE : FALSE; }
BOOL CSKMsgInfoRead::IsMember() const { return Read(K::kMember) ? TRUE : FALSE; }

void CSKMsgInfoRead::GetId(CMVBSTR& out) const {
  std::u16string id;
  if (record_ && record_->Get(K::kId, &id)) out = CMVBSTR(id);
}

void CSKMsgInfoRead::GetAtId(CMVBSTR& out) const { out = CMVBSTR(u"@" + Read(K::kId)); }

void CSKMsgInfoRead::GetNick(CMVBSTR& out) const {
  std::u16string nick;
  if (record_ && record_->Get(K::kNick, &nick)) out = CMVBSTR(nick);
}

UINT64 CSKMsgInfoRead::GetRelativeMsgID() const {
  int type = GetType();
  if (type == kMsgComment) return Read(K::kParentId);
  if (type == kMsgRebroadcast || type == kMsgRebroadcastComment || type == kMsgQuote) return Read(K::kRootId);
  return 0;
}

BOOL CSKMsgInfoRead::GetOriginMsgInfo(IMVData** out) const {
  ComPtr<IMVData> origin = Read(K::kOriginMsg);
  // On FALSE `*out` is not written, so a caller that tests the pointer instead of the result must
  // set it to null first.
  if (!out || !origin) return FALSE;
  *out = origin.Detach();
  return TRUE;
}

BOOL CSKMsgInfoRead::GetVideoUrls(IMVArray** out) const {
  if (!record_ || !out || !(GetContentType() & kContentVideo)) return FALSE;
  ComPtr<IMVArray> urls = Read(K::kVideoUrls);
  if (!urls) return FALSE;
  *out = urls.Detach();
  return TRUE;
}

BOOL CSKMsgInfoRead::GetMusicUrl(CMVStringW& out) const {
  if (!(GetContentType() & kContentMusic)) return FALSE;
  ComPtr<IMVArray> music = Read(K::kMusicUrls);
  ComPtr<IMVData> entry;
  // No entry or several give FALSE and leave `out` alone; a single entry without an address gives
  // TRUE and an empty text.
  if (!music || music->GetCount() != 1 || !music->GetAt(0, &entry) || !entry) return FALSE;
  out = Str(entry.get(), K::kMusicUrl);
  return TRUE;
}

// Once the array is made, `*out` receives it even if it is empty and the result FALSE, so the
// caller has a reference to release in that case too.
BOOL CSKMsgInfoRead::GetPicUrls(IMVArray** out) const {
  if (!record_ || !out || !(GetContentType() & kContentPictures)) return FALSE;
  ComPtr<IMVArray> urls = Util::Data::CreateMVArray();
  if (!urls) return FALSE;
  if (ComPtr<IMVArray> pictures = Read(K::kPicUrls)) {
    for (DWORD i = 0, n = pictures->GetCount(); i < n; ++i) {
      // A record without an address still counts, as an empty one.
      ComPtr<IMVData> entry;
      if (pictures->GetAt(i, &entry) && entry) urls->Append(Str(entry.get(), K::kPicUrl));
    }
  }
  // Counted before Detach, after which `urls` no longer holds the array.
  BOOL any = urls->GetCount() > 0 ? TRUE : FALSE;
  *out = urls.Detach();
  return any;
}

BOOL CSKMsgInfoRead::GetPicUrlText(CMVStringW& out) const {
  out.clear();
  if (!(GetContentType() & kContentPictures)) return FALSE;
  // Pictures "a" and "b" give "a/2000 b/2000". When the content type has pictures but the array is
  // missing, the text is empty and the result still TRUE.
  if (ComPtr<IMVArray> pictures = Read(K::kPicUrls)) {
    for (DWORD i = 0, n = pictures->GetCount(); i < n; ++i) {
      ComPtr<IMVData> entry;
      if (!pictures->GetAt(i, &entry) || !entry) continue;
      if (i != 0) out += u" ";
      out += Str(entry.get(), K::kPicUrl) + kPicSizeSuffix;
    }
  }
  return TRUE;
}

// `*out` is zeroed first, so FALSE leaves 0 there. The first readable record decides and later
// ones are not looked at: a side of 640 stays 640, a missing one becomes 100.
BOOL CSKMsgInfoRead::GetPictureSize(const Key<DWORD>& key, DWORD* out) const {
  if (!out) return FALSE;
  *out = 0;
  if (!(GetContentType() & kContentPictures)) return FALSE;
  ComPtr<IMVArray> pictures = Read(K::kPicUrls);
  for (DWORD i = 0, n = pictures ? pictures->GetCount() : 0; i < n; ++i) {
    ComPtr<IMVData> entry;
    if (!pictures->GetAt(i, &entry) || !entry) continue;
    DWORD side = 0;
    entry->Get(key, &side);
    *out = side ? side : kDefaultImageSide;
    return TRUE;
  }
  return FALSE;
}

BOOL CSKMsgInfoRead::GetImageWidth(DWORD* out) const { return GetPictureSize(K::kImageWidth, out); }
BOOL CSKMsgInfoRead::GetImageHeight(DWORD* out) const { return GetPictureSize(K::kImageHeight, out); }

BOOL CSKMsgInfoRead::GetPlainText(CMVStringW& out, int type, BOOL account_and_nick) const {
  // Leaves before the clearing, so without a record `out` keeps its old content.
  if (!record_) return FALSE;
  out.clear();
  if (const char16_t* style = StatusStyle(record_.get(), type)) {
    out = LoadPluginString(style);
    return TRUE;
  }
  ForEachRun(record_.get(), [&](BYTE kind, IMVData* run) {
    // Faces, links, topics and untyped runs go in by their text. Only a mention is put together:
    // "hi " followed by a mention of bob gives "hi @bob" without `account_and_nick`.
    if (kind != kRunMention) {
      out += Str(run, K::kText);
    } else if (account_and_nick) {
      out += CombinedName(Str(run, K::kId), Str(run, K::kNick));
    } else {
      out += u"@" + Str(run, K::kId);
    }
  });
  return TRUE;
}

BOOL CSKMsgInfoRead::GetTextPieces(std::vector<MsgTextPiece>& out, int type, BOOL account_and_nick) const {
  if (!record_) return FALSE;
  if (const char16_t* style = StatusStyle(record_.get(), type)) {
    out.push_back({MsgTextPiece::kText, LoadPluginString(style)});
    return TRUE;
  }
  // Pieces are added behind those already in `out`, one for each readable run. Mentions, topics
  // and untyped runs become kText; faces and links keep a kind of their own.
  ForEachRun(record_.get(), [&](BYTE kind, IMVData* run) {
    if (kind == kRunMention) {
      out.push_back({MsgTextPiece::kText, account_and_nick ? CombinedName(Str(run, K::kId), Str(run, K::kNick))
                                                           : u" " + Str(run, K::kNick) + u" "});
    } else if (kind == kRunFace) {
      out.push_back({MsgTextPiece::kFace, Str(run, K::kText)});
    } else if (kind == kRunUrl) {
      out.push_back({MsgTextPiece::kUrl, Str(run, K::kText)});
    } else {
      out.push_back({MsgTextPiece::kText, Str(run, K::kText)});
    }
  });
  return TRUE;
}

// Without a quoted message the result has no record: its texts give FALSE and its author is made
// from two empty names.
CSKMsgInfoRead CSKMsgInfoRead::Origin() const {
  CSKMsgInfoRead origin;
  GetOriginMsgInfo(origin.record_.Put());
  return origin;
}

CMVStringW CSKMsgInfoRead::Author() const { return CombinedName(Read(K::kId), Read(K::kNick)); }

CMVStringW CSKMsgInfoRead::SingleMsgAddress() const {
  CMVStringW address;
  // The id is cast to the type that "%I64u" reads from the argument list; a message without an id
  // is written with 0.
  address.Format(u"%s%I64u", LoadPluginString(u"Skrib_URL_SingleMsgAddress").c_str(),
                 static_cast<unsigned long long>(GetTweetID()));
  return address;
}

// With author A and text T, quoting author B and text Q, the result is "A T || B Q", then the
// message's own pictures, the quoted ones and the address, each after a blank.
BOOL CSKMsgInfoRead::GetCopyText(CMVStringW& out) const {
  if (!record_) return FALSE;
  out.clear();
  int type = GetType();
  CMVStringW text, pictures;
  auto append_pictures = [&](const CSKMsgInfoRead& msg) {
    if (!msg.GetPicUrlText(pictures)) return;
    if (!out.empty()) out += u" ";
    out += pictures;
  };
  if (StandsAlone(type) || type == kMsgTalk) {
    // kMsgOriginal is not a quoting type, so the message's own text is written even when its
    // status says it was removed.
    GetPlainText(text, kMsgOriginal, TRUE);
    out += Author() + u" " + text;
    if (StandsAlone(type)) append_pictures(*this);
  } else if (IsQuoting(type)) {
    GetPlainText(text, kMsgOriginal, TRUE);
    if (HasOwnText(text)) out += Author() + u" " + text + u" ";
    CSKMsgInfoRead origin = Origin();
    CMVStringW quoted;
    // Here the quoting type is passed on, so a removed quoted message gives its style text.
    // Without a quoted record `quoted` stays empty.
    origin.GetPlainText(quoted, type, TRUE);
    out += u"|| " + origin.Author() + u" " + quoted;
    append_pictures(*this);
    append_pictures(origin);
  }
  out += u" " + SingleMsgAddress();
  return TRUE;
}

// Keeps the order of GetCopyText. FALSE has two meanings: without a record `out` is untouched,
// without a face it holds the whole document.
BOOL CSKMsgInfoRead::GetRichEditXml(CMVStringW& out) const {
  if (!record_) return FALSE;
  RichEditWriter xml(out);
  int type = GetType();
  std::vector<MsgTextPiece> own;
  CMVStringW pictures;
  if (StandsAlone(type) || type == kMsgTalk) {
    xml.Author(Author());
    GetTextPieces(own, kMsgOriginal, TRUE);
    xml.Pieces(own);
    if (StandsAlone(type) && GetPicUrlText(pictures)) {
      // The author already ends with a blank, so the pictures need one of their own only when
      // pieces stand between.
      own.empty() ? xml.Text(pictures) : xml.TextAfterBlank(pictures);
    }
  } else if (IsQuoting(type)) {
    CMVStringW text;
    // This text serves only the HasOwnText test; what is written are the pieces.
    GetPlainText(text, kMsgOriginal, TRUE);
    if (HasOwnText(text)) {
      xml.Author(Author());
      GetTextPieces(own, kMsgOriginal, TRUE);
      xml.Pieces(own);
      if (!own.empty()) xml.Blank();
    }
    CSKMsgInfoRead origin = Origin();
    std::vector<MsgTextPiece> quoted;
    xml.Quote(origin.Author());
    origin.GetTextPieces(quoted, type, TRUE);
    xml.Pieces(quoted);
    if (GetPicUrlText(pictures)) quoted.empty() ? xml.Text(pictures) : xml.TextAfterBlank(pictures);
    if (origin.GetPicUrlText(pictures)) xml.TextAfterBlank(pictures);
  }
  return xml.Finish(SingleMsgAddress());
}

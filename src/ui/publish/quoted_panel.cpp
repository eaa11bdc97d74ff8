#include "ui/publish/quoted_panel.h"

#include "core/api/core.h"
#include "core/api/strings.h"
#include "core/text/api/string_helpers.h"
#include "core/text/api/text_parser.h"
#include "data/api/msg_query.h"
#include "platform/com/bstr.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/face_service.h"

namespace publish {
namespace {

constexpr COLORREF kTextArgb = 0xFF000000;
constexpr char16_t kTextFont[] = u"body";
constexpr char16_t kArrow[] = u"arrow";
constexpr char16_t kTextLabel[] = u"Text";
constexpr char16_t kFaceLabel[] = u"Face";
constexpr char16_t kUrlLabel[] = u"URL";
constexpr char16_t kLinkStyle[] = u"com.mirevo.skrib:SkribRSLinkTextHandNode";
constexpr DWORD kHeadSize = 2;
constexpr BYTE kContentPictures = 0x04, kContentVideo = 0x08, kContentMusic = 0x10;

constexpr const char16_t* kButtons[] = {u"ImagePlayBtn", u"VideoPlayBtn", u"MusicPlayBtn"};
constexpr const char16_t* kLabels[] = {u"ImagePlayStatic", u"VideoPlayStatic", u"MusicPlayStatic"};
constexpr BYTE kButtonBits[] = {kContentPictures, kContentVideo, kContentMusic};
constexpr const char16_t* kLabelTexts[] = {u"Skrib_Quoted_Pictures", u"Skrib_Quoted_Video", u"Skrib_Quoted_Music"};

// Messages that pass another one on.
bool QuotesOrigin(BYTE type) { return type == 2 || type == 7 || type == 13; }

void Show(CSKMsgInfoRead& msg, QuotedMsg* out) {
  CMVBSTR nick;
  msg.GetNick(nick);
  out->nick = nick.Str();
  out->pieces.clear();
  msg.GetTextPieces(out->pieces, 1, TRUE);
  out->content = msg.GetContentType();
  out->quoted_id = msg.GetTweetID();
}

// The face a code stands for, or -1.
LONG FaceOf(IFaceService* faces, const std::u16string& code) {
  ComPtr<IFaceInfo> face;
  CMVBSTR text(code);
  INT index = -1;
  if (faces && SUCCEEDED(faces->GetFaceByText(text, face.Put())) && face) face->GetIndex(&index);
  return index;
}

}  // namespace

bool ReadQuotedMsg(UINT64 msg_id, bool follow_origin, QuotedMsg* out) {
  ComPtr<IMVData> record;
  if (!UtilSkrib::Msg::QueryMsgUnAddRef(msg_id, 1, record.Put()) || !record) return false;
  CSKMsgInfoRead msg(record.get());
  *out = QuotedMsg{};
  if (!follow_origin || !QuotesOrigin(msg.GetType())) {
    Show(msg, out);
    out->author = msg.GetSenderUin();
    // The media of a rebroadcast or comment belong to its origin, which is not shown.
    if (msg.GetRelativeMsgID() != 0) out->content = 0;
    return true;
  }
  ComPtr<IMVData> origin_record;
  if (!msg.GetOriginMsgInfo(origin_record.Put()) || !origin_record) return false;
  CSKMsgInfoRead origin(origin_record.get());
  Show(origin, out);
  CMVBSTR account;
  msg.GetId(account);
  out->chain_account = account.Str();
  CMVStringW text;
  msg.GetPlainText(text, 1, FALSE);
  out->chain_text = std::u16string(text);
  out->author = msg.GetRootSenderUin() ? msg.GetRootSenderUin() : origin.GetSenderUin();
  return true;
}

void InsertChain(ISkribMsgEdit* edit, const QuotedMsg& quote) {
  if (!edit || (quote.chain_account.empty() && quote.chain_text.empty())) return;
  const std::u16string chain = u"||@" + quote.chain_account + u": " + quote.chain_text;
  ComPtr<IFaceService> faces = Util::Core::GetService<IFaceService>();
  std::vector<SkribText::tagTextElement> elements;
  Util::Skrib::ParseSkribText(chain, elements, 1, 0);
  edit->EnableMentions(FALSE);
  for (const auto& e : elements) {
    const LONG face = e.type == SkribText::kTextFace ? FaceOf(faces.get(), e.text) : -1;
    if (face >= 0) {
      edit->InsertFace(face);
    } else {
      edit->InsertText(e.text, nullptr);
    }
  }
  edit->SetSel(0, 0);
  edit->EnableMentions(TRUE);
}

bool CQuotedPanel::Attach(ILWFrame* panel, bool media) {
  if (!lw::FindChildAs(panel, u"FrdImage", &head_) || !lw::FindChildAs(panel, u"ReplyNick", &nick_) ||
      !lw::FindChildAs(panel, u"ReplyText", &text_)) {
    return false;
  }
  media_ = media;
  for (int i = 0; i < 3; ++i) {
    if (!lw::FindChildAs(panel, kButtons[i], &buttons_[i]) || !lw::FindChildAs(panel, kLabels[i], &labels_[i])) {
      if (media) return false;
      continue;
    }
    labels_[i]->Clear();
    labels_[i]->AppendClassNode(kLinkStyle, LoadPluginString(kLabelTexts[i]), kLabels[i]);
  }
  return true;
}

void CQuotedPanel::FillQuotedPanel(const QuotedMsg& quote, bool links) {
  if (auto head = QueryAs<ISkribHeadCtrl>(head_.get())) head->SetInfo(quote.author, kHeadSize);
  nick_->Clear();
  nick_->AppendText(quote.nick, kTextArgb, kTextFont, kArrow);
  for (int i = 0; i < 3; ++i) {
    const BOOL hidden = !media_ || (quote.content & kButtonBits[i]) == 0;
    if (buttons_[i]) buttons_[i]->SetHidden(hidden);
    if (labels_[i]) labels_[i]->SetHidden(hidden);
  }
  text_->Clear();
  ComPtr<IFaceService> faces = Util::Core::GetService<IFaceService>();
  for (const MsgTextPiece& piece : quote.pieces) {
    if (piece.kind == MsgTextPiece::kFace && faces) {
      ComPtr<IFaceInfo> face;
      CMVBSTR code(piece.text), image;
      if (SUCCEEDED(faces->GetFaceByText(code, face.Put())) && face && SUCCEEDED(face->GetImagePath(&image)) &&
          !image.IsNull()) {
        ComPtr<IMVData> node = Util::Data::CreateMVData();
        node->SetAs(lw::node::kLabel, std::u16string(kFaceLabel));
        node->SetAs(lw::node::kTexture, image.Str());
        if (SUCCEEDED(text_->AppendNode(u"image", node.get()))) continue;
      }
    }
    if (piece.kind == MsgTextPiece::kUrl && links) {
      ComPtr<IMVData> node = Util::Data::CreateMVData();
      node->SetAs(lw::node::kLabel, std::u16string(kUrlLabel));
      node->SetAs(lw::node::kContent, piece.text);
      node->SetAs(lw::node::kConfig, std::u16string(kLinkStyle));
      text_->AppendNode(u"link", node.get());
      continue;
    }
    ComPtr<IMVData> node = Util::Data::CreateMVData();
    node->SetAs(lw::node::kLabel, std::u16string(kTextLabel));
    node->SetAs(lw::node::kContent, std::u16string(Util::Skrib::StrReturnToSpace(CMVStringW(piece.text))));
    node->SetAs(lw::node::kColor, DWORD{kTextArgb});
    node->SetAs(lw::node::kCursor, std::u16string(kArrow));
    text_->AppendNode(u"text", node.get());
  }
}

}  // namespace publish

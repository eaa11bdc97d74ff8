/*
 * Turns a message record into a flat list of content nodes and writes such nodes into a rich
 * static. BuildMsgTextNodes first decides by the message's status whether to give a notice,
 * nothing or the text, then walks the record's runs, joins plain ones and fills the mention map on
 * the way. AddNodeTo later takes the nodes one at a time, so they can be kept apart from the
 * control that shows them. The two halves meet in a mention's combined name, which is both the
 * link's label and the key of the mention map.
 */
#include "ui/items/data/content_nodes.h"

#include "core/api/core.h"
#include "core/api/strings.h"
#include "core/lookups/api/lookups.h"
#include "core/text/api/string_helpers.h"
#include "platform/lw/api/rich_static.h"
#include "platform/services/contact.h"
#include "platform/services/face_service.h"
#include "ui/items/reader/api/msg_info_keys.h"

namespace {

constexpr COLORREF kBlack = 0xFF000000;
constexpr COLORREF kGrey = 0xFF808080;
constexpr char16_t kNormalFont[] = u"body";
constexpr char16_t kLinkConfig[] = u"com.mirevo.skrib:LinkTextNode";
constexpr Key<DWORD> kMentionUin{u"dwUin"};
constexpr Key<std::u16string> kMentionNick{u"strNick"};

enum MsgStatus : BYTE {
  kStatusShown = 0,
  kStatusReview = 2,
  kStatusSystemDeleted = 1,
  kStatusUserDeleted = 3,
  kStatusRemoved = 4
};

// The label tells the reader of a link what it is: "URL", "Talk" or a mention's combined name. The
// content carries the text, and an empty tooltip leaves the key unset.
void AddLink(ILWRichStatic* text, std::u16string_view label, std::u16string_view content, std::u16string_view tooltip) {
  ComPtr<IMVData> node = Util::Data::CreateMVData();
  node->SetAs(lw::node::kLabel, std::u16string(label));
  node->SetAs(lw::node::kContent, std::u16string(content));
  node->SetAs(lw::node::kConfig, std::u16string(kLinkConfig));
  if (!tooltip.empty()) node->SetAs(lw::node::kToolTip, std::u16string(tooltip));
  text->AppendNode(u"link", node.get());
}

}  // namespace

std::u16string WithoutDirectionSigns(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    // Both ranges lie below the surrogates, so testing single UTF-16 units cannot split a pair.
    // The plain marks U+200E and U+200F are kept. "a", U+202E, "b" becomes "ab".
    bool embedding = c >= 0x202A && c <= 0x202E;
    bool isolate = c >= 0x2066 && c <= 0x2069;
    if (!embedding && !isolate) out.push_back(c);
  }
  return out;
}

// Appends to `nodes` without clearing it, so a caller that builds twice into the same vector gets
// the text twice. The mention map only overwrites equal keys.
HRESULT BuildMsgTextNodes(IMVData* record, std::vector<MsgContentNode>* nodes, MentionMap* mentions) {
  if (!record || !nodes || !mentions) return E_INVALIDARG;
  ComPtr<IMVArray> runs;
  record->Get(MsgInfoKey::kTextInfo, &runs);
  BYTE status = record->Value(MsgInfoKey::kStatus);
  DWORD sender = record->Value(MsgInfoKey::kSenderUin);
  // The notices come before the check for runs, so a removed message gives its notice even when
  // its text list is gone.
  if (status == kStatusSystemDeleted || status == kStatusRemoved) {
    nodes->push_back({MsgContentNode::kGrayText, LoadPluginString(u"Skrib_RelativeContent_SystemDeleteStyle"), {}});
    return S_OK;
  }
  if (status == kStatusUserDeleted) {
    nodes->push_back({MsgContentNode::kGrayText, LoadPluginString(u"Skrib_RelativeContent_UserDeleteStyle"), {}});
    return S_OK;
  }
  if (!runs || runs->GetCount() == 0) return S_OK;
  // A message under review gives its text to its own sender only. For others, and for a status
  // outside the enum, the result is S_OK with no nodes.
  if (status != kStatusShown && !(status == kStatusReview && sender == Util::Contact::GetSelfUin())) return S_OK;

  auto faces = Util::Core::GetService<IFaceService>();
  std::u16string pending;
  // True while a text node may still be due before the next special run. Plain "a", plain "b",
  // URL, URL, plain "c" give text "ab", two URL nodes and text "c", with no empty text between the
  // URLs.
  bool open = true;
  for (DWORD i = 0; i < runs->GetCount(); ++i) {
    ComPtr<IMVData> run;
    if (!runs->GetAt(i, &run) || !run) continue;
    std::u16string text = run->Value(MsgInfoKey::kText);
    // A run without a type reads as 0xFF and is skipped below as unknown. Skipping does not flush
    // `pending`, so plain text on both sides of it still joins.
    BYTE type = run->Value(MsgInfoKey::kTextType, BYTE{0xFF});
    if (type == kRunPlain) {
      open = true;
      pending += text;
      continue;
    }
    if (type > kRunFace) continue;
    if (open) {
      nodes->push_back({MsgContentNode::kText, pending, {}});
      pending.clear();
      open = false;
    }
    switch (type) {
      case kRunUrl:
        nodes->push_back({MsgContentNode::kUrl, text, {}});
        break;
      case kRunTopic:
        nodes->push_back({MsgContentNode::kTopic, text, {}});
        break;
      case kRunMention: {
        std::u16string nick = run->Value(kMentionNick);
        CMVBSTR combined;
        FormatAccountAndNick(CMVStringW(text), CMVStringW(nick), combined);
        // The nick is what gets shown, the combined name is the label. Two mentions with the same
        // combined name share one map entry, and the later uin wins.
        nodes->push_back({MsgContentNode::kMention, nick, combined.Str()});
        (*mentions)[combined.Str()] = run->Value(kMentionUin);
        break;
      }
      case kRunFace: {
        ComPtr<IFaceInfo> face;
        CMVBSTR code(text);
        CMVBSTR path;
        // A face without a picture path adds no node. The text before it is already flushed, so
        // the text after it starts a node of its own.
        if (faces && SUCCEEDED(faces->GetFaceByText(code, face.Put())) && face &&
            SUCCEEDED(face->GetImagePath(&path)) && path.Length() > 0) {
          nodes->push_back({MsgContentNode::kFace, path.Str(), {}});
        }
        break;
      }
      default:
        break;
    }
  }
  if (open && !pending.empty()) nodes->push_back({MsgContentNode::kText, pending, {}});
  return S_OK;
}

void AddNodeTo(ILWRichStatic* text, const MsgContentNode& node, bool plain) {
  if (!text) return;
  switch (node.kind) {
    case MsgContentNode::kText:
      text->AppendText(WithoutDirectionSigns(Util::Skrib::StrReturnToSpace(CMVStringW(node.text))), kBlack, kNormalFont,
                       u"arrow");
      break;
    case MsgContentNode::kGrayText:
      text->AppendText(WithoutDirectionSigns(node.text), kGrey, kNormalFont, u"arrow");
      break;
    case MsgContentNode::kUrl:
    case MsgContentNode::kTopic:
      if (plain) {
        text->AppendText(node.text, kBlack, kNormalFont, u"arrow");
      } else {
        AddLink(text, node.kind == MsgContentNode::kUrl ? u"URL" : u"Talk", node.text, {});
      }
      break;
    case MsgContentNode::kMention:
      if (plain) {
        text->AppendText(WithoutDirectionSigns(node.text), kBlack, kNormalFont, u"arrow");
      } else {
        // The label must stay exactly as BuildMsgTextNodes stored it, direction signs included, or
        // looking it up in the mention map would fail. Only the shown nick is filtered.
        AddLink(text, node.label, WithoutDirectionSigns(node.text), node.label);
      }
      break;
    case MsgContentNode::kFace:
      text->AppendImage(node.text, 0, 0, u"Face");
      break;
  }
}

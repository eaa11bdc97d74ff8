#include "ui/items/private/private_msg_text.h"

#include <string>

#include "core/api/core.h"
#include "core/lookups/api/lookups.h"
#include "core/text/api/string_helpers.h"
#include "platform/corekit/mv_printf.h"
#include "platform/lw/api/rich_static.h"
#include "platform/services/face_service.h"
#include "ui/base/api/face_image.h"
#include "ui/items/reader/api/msg_info_keys.h"

namespace {

constexpr COLORREF kBlack = 0xFF000000;
constexpr char16_t kFont[] = u"body";
constexpr char16_t kLinkConfig[] = u"com.mirevo.skrib:LinkTextNode";
constexpr Key<DWORD> kMentionUin{u"dwUin"};
constexpr Key<std::u16string> kMentionNick{u"strNick"};

void AddText(ILWRichStatic* text, std::u16string_view run) {
  if (run.empty()) return;
  text->AppendText(WithoutDirectionSigns(run), kBlack, kFont, u"arrow");
}

void AddLink(ILWRichStatic* text, std::u16string_view label, std::u16string_view content,
             std::u16string_view tooltip = {}) {
  ComPtr<IMVData> node = Util::Data::CreateMVData();
  node->SetAs(lw::node::kLabel, WithoutDirectionSigns(label));
  node->SetAs(lw::node::kContent, WithoutDirectionSigns(content));
  node->SetAs(lw::node::kConfig, std::u16string(kLinkConfig));
  if (!tooltip.empty()) node->SetAs(lw::node::kToolTip, WithoutDirectionSigns(tooltip));
  text->AppendNode(u"link", node.get());
}

}  // namespace

bool ContainsWholeNumber(std::u16string_view text, std::u16string_view number) {
  if (number.empty()) return false;
  const size_t at = text.find(number);
  return at != std::u16string_view::npos && IsWholeNumberAt(text, at, number.size());
}

bool BuildPrivateMsgContent(ILWRichStatic* text, IMVData* record, DWORD sender, MentionMap* mentions) {
  if (!text || !record) return false;
  text->Clear();
  ComPtr<IMVArray> runs;
  if (!record->Get(MsgInfoKey::kTextInfo, &runs) || !runs) return false;
  const std::u16string number = sender ? MVFormat(u"%lu", sender) : std::u16string();
  auto faces = Util::Core::GetService<IFaceService>();
  bool number_link = false;
  for (DWORD i = 0; i < runs->GetCount(); ++i) {
    ComPtr<IMVData> run;
    if (!runs->GetAt(i, &run) || !run) continue;
    const std::u16string run_text = run->Value(MsgInfoKey::kText);
    switch (run->Value(MsgInfoKey::kTextType, BYTE{0xFF})) {
      case kRunPlain:
        if (!number.empty() && ContainsWholeNumber(run_text, number)) {
          number_link = true;
          const size_t at = run_text.find(number);
          AddText(text, std::u16string_view(run_text).substr(0, at));
          AddLink(text, number, number);
          AddText(text, std::u16string_view(run_text).substr(at + number.size()));
        } else {
          AddText(text, Util::Skrib::StrReturnToSpace(CMVStringW(run_text)));
        }
        break;
      case kRunUrl:
        AddLink(text, u"URL", run_text);
        break;
      case kRunMention: {
        const std::u16string nick = run->Value(kMentionNick);
        CMVBSTR combined;
        FormatAccountAndNick(CMVStringW(run_text), CMVStringW(nick), combined);
        AddLink(text, combined.Str(), nick, combined.Str());
        if (mentions) (*mentions)[WithoutDirectionSigns(combined.Str())] = run->Value(kMentionUin);
        break;
      }
      case kRunTopic:
        AddLink(text, u"Talk", run_text);
        break;
      case kRunFace:
        if (!AppendFaceImage(text, faces.get(), run_text)) AddText(text, run_text);
        break;
      default:
        break;
    }
  }
  return number_link;
}

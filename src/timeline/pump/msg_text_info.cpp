/*
 * Turns message records into entries in two steps. BuildMsgTextInfo takes the text out of each
 * message's pack, cleans it, cuts it into typed text items, and collects the senders and mentioned
 * accounts on the way. FillAccountInfo runs later, when the accounts have been looked up, and
 * writes the sender's and the mentioned users' details into those same entries. The entries, keyed
 * by message id, and the map from sender to message ids link the two steps, so both must come from
 * the same build. Nothing is kept here between calls.
 */
#include "timeline/pump/msg_text_info.h"

#include "core/api/log.h"
#include "core/api/singleton.h"
#include "core/api/strings.h"
#include "core/text/api/text_parser.h"
#include "core/users/api/user_api.h"
#include "platform/services/account_store.h"
#include "platform/services/contact.h"
#include "timeline/api/msg_mgr.h"
#include "timeline/api/msg_record_keys.h"

namespace CMsgTextInfoHelper {
namespace {

constexpr BYTE kTypePraise = 13;
constexpr DWORD kFamousBit = 0x1;
constexpr DWORD kStarBit = 0x1000;
// Two bits, 15 and 16; either one is enough to mark a member.
constexpr DWORD kMemberBits = 0x18000;
constexpr DWORD kRunFields = 2;
constexpr DWORD kMentionFields = kRunFields + 3;

// A run of every message of the list: room for its own fields only (a mention gets its account's three later).
ComPtr<IMVData> Item(BYTE type, const std::u16string& text) {
  ComPtr<IMVData> item = Util::Data::CreateMVData();
  item->Reserve(type == kTextItemMention ? kMentionFields : kRunFields);
  item->Set(TextItemKey::kType, type);
  item->Set(TextItemKey::kText, text);
  return item;
}

// A praise repeats its marker in front of the text: what follows "||" is the message.
void StripPraiseMarker(BYTE type, std::u16string& text) {
  if (type != kTypePraise) return;
  const std::u16string marker = u"/" + std::u16string(LoadPluginString(u"Skrib_Praise").c_str());
  // The marker counts only at the very start: a text that has it further on, or not at all, stays
  // whole.
  if (text.find(marker) != 0) return;
  const std::size_t bars = text.find(u"||");
  text.erase(0, bars != std::u16string::npos && bars > 0 ? bars : marker.size());
}

// The mention set is shared by the whole list, so an account named in several messages is looked
// up once. A text that cannot be parsed gives an empty array, not null, and its message can still
// become ready.
ComPtr<IMVArray> TextItems(const std::u16string& text, MentionIds& mentions) {
  ComPtr<IMVArray> items = Util::Data::CreateMVArray();
  std::vector<SkribText::tagTextElement> elements;
  if (!Util::Skrib::ParseSkribText(text, elements, 0, 1)) return items;
  for (const SkribText::tagTextElement& e : elements) {
    switch (e.type) {
      case SkribText::kTextPlain:
        items->Append(Item(kTextItemPlain, e.text));
        break;
      case SkribText::kTextUrl:
        items->Append(Item(kTextItemUrl, e.text));
        break;
      case SkribText::kTextTopic:
        items->Append(Item(kTextItemTopic, e.text));
        break;
      case SkribText::kTextFace:
        items->Append(Item(kTextItemFace, e.text));
        break;
      case SkribText::kTextMention: {
        // Drops the leading sign, since the lookups take the bare account; FillAccountInfo puts
        // "@" back if the account stays unknown.
        const std::u16string account = e.text.substr(1);
        mentions.insert(account);
        items->Append(Item(kTextItemMention, account));
        break;
      }
      default:
        break;
    }
  }
  return items;
}

}  // namespace

void BuildMsgTextInfo(IMVArray* msgs, SenderUins& sender_uins, MsgIdsBySender& by_sender, MentionIds& mentions,
                      ReadyEntries& entries) {
  // sender_uins is not cleared with the rest: the senders found here are added to what the caller
  // already has in it.
  by_sender.clear();
  mentions.clear();
  entries.clear();
  if (!msgs) return;
  const DWORD self = Util::Contact::GetSelfUin();
  for (DWORD i = 0, n = msgs->GetCount(); i < n; ++i) {
    ComPtr<IMVData> msg;
    if (!msgs->GetAt(i, &msg) || !msg) continue;
    const UINT64 id = msg->Value(MsgRecKey::kTweetId);
    const DWORD sender = msg->Value(MsgRecKey::kSenderUin);
    if (sender) sender_uins.insert(sender);
    by_sender[sender].insert(id);
    const BYTE type = msg->Value(MsgRecKey::kType);
    // For a private message of the user's own, the parent's sender is needed too. It goes only
    // into sender_uins, so its account is asked for but does not decide whether this message is
    // ready.
    if (type == kMsgTypePrivate && sender == self) {
      if (const DWORD parent = msg->Value(MsgRecKey::kParentSenderUin)) sender_uins.insert(parent);
    }
    std::u16string text = GetMsgPackText(msg->GetObject<IMVMsgPack>(MsgRecKey::kMsgPack).get());
    // The marker is looked for in the text as it came; line breaks are cleaned afterwards, so that
    // any left at the front by the cut go too.
    StripPraiseMarker(type, text);
    NormalizeLineBreaks(text);
    ReadyMsgEntry entry;
    entry.ddwTweetID = id;
    entry.dwSenderUin = sender;
    entry.arrTextInfo = TextItems(text, mentions);
    // A message listed twice leaves one entry, the later one.
    entries[id] = std::move(entry);
  }
}

void FillAccountInfo(ReadyEntries& entries, const MsgIdsBySender& by_sender) {
  ComPtr<IHostAccountStore> store = Util::Core::GetSingleton<IHostAccountStore>();
  // Without the store no entry is marked, so the pump reports them all as failed.
  if (!store) return;
  for (const auto& [uin, ids] : by_sender) {
    ComPtr<IMVData> account;
    if (FAILED(store->QueryRecord(uin, kAccountRecord, account.Put())) || !account) {
      SKLOG(3, u"SKMsg", u"拉用户uin = [%lu]的账户信息失败", uin);
      continue;
    }
    const std::u16string nick = account->Value(AccountKey::kNick);
    // An account without a nick counts as not held, and its messages stay unready.
    if (nick.empty()) {
      SKLOG(3, u"SKMsg", u"strNick.IsEmpty(), uin = [%lu]", uin);
      continue;
    }
    // Flags of 0x9001, for example, set all three marks: 0x1 for famous, 0x1000 for star, and
    // 0x8000, which lies within the member bits.
    const DWORD flags = account->Value(AccountKey::kFlag1);
    for (UINT64 id : ids) {
      auto found = entries.find(id);
      if (found == entries.end()) continue;
      ReadyMsgEntry& e = found->second;
      e.bAccountReady = true;
      e.strNick = nick;
      e.strId = account->Value(AccountKey::kAccountId);
      e.bFamous = (flags & kFamousBit) != 0;
      e.bStar = (flags & kStarBit) != 0;
      e.bMember = (flags & kMemberBits) != 0;
    }
  }
  // Mentions are filled in for unready entries as well. The items are changed in place, in the
  // very array that the pump puts into the ready record.
  for (auto& [id, entry] : entries) {
    for (DWORD i = 0, n = entry.arrTextInfo ? entry.arrTextInfo->GetCount() : 0; i < n; ++i) {
      ComPtr<IMVData> item;
      if (!entry.arrTextInfo->GetAt(i, &item) || !item || item->Value(TextItemKey::kType) != kTextItemMention) {
        continue;
      }
      const std::u16string account_id = item->Value(TextItemKey::kText);
      ComPtr<IMVDataRead> account;
      if (SKUser::API::QueryAccountInfo(CMVStringW(account_id.c_str()), account.Put()) && account) {
        item->Set(TextItemKey::kUin, account->Value(AccountKey::kUin));
        item->Set(TextItemKey::kNick, account->Value(AccountKey::kNick));
        item->Set(TextItemKey::kId, account->Value(AccountKey::kAccountId));
      } else {
        item->Set(TextItemKey::kText, u"@" + account_id);
        item->Set(TextItemKey::kType, BYTE{kTextItemPlain});
      }
    }
  }
}

// Elements that cannot be fetched or lack the text interface are passed over; the first one that
// has it ends the search, even if its text is empty.
std::u16string GetMsgPackText(IMVMsgPack* pack) {
  if (!pack) return {};
  for (DWORD i = 0, n = pack->GetElementCount(); i < n; ++i) {
    if (pack->GetElementKind(i) != kMsgElementText) continue;
    ComPtr<IMVMsgElement> element;
    if (FAILED(pack->GetElement(i, element.Put())) || !element) continue;
    ComPtr<IMVMsgTextElement> text;
    if (FAILED(element->QueryInterface(IMVMsgTextElement::kIid, text.PutVoid())) || !text) continue;
    std::u16string out;
    text->GetText(&out);
    return out;
  }
  return {};
}

// Works in two passes, so that the second has one kind of break to deal with. CR LF A CR CR LF B
// LF first becomes LF A LF LF B LF, and then A LF B.
void NormalizeLineBreaks(std::u16string& text) {
  std::u16string unified;
  unified.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      unified += u'\n';
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      unified += text[i];
    }
  }
  std::u16string out;
  out.reserve(unified.size());
  // Starting as if a break had just been seen is what drops the leading ones.
  bool after_break = true;
  for (char16_t c : unified) {
    if (c != u'\n') {
      out += c;
      after_break = false;
    } else if (!after_break) {
      out += c;
      after_break = true;
    }
  }
  while (!out.empty() && out.back() == u'\n') out.pop_back();
  text = std::move(out);
}

}  // namespace CMsgTextInfoHelper

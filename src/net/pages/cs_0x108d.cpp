#include "net/api/pages/cs_0x108d.h"

#include <array>

#include "platform/services/contact.h"

namespace Cs0x108d {

namespace {

using codec::Head;

constexpr std::size_t kLocationBytes = 12;
constexpr WORD kOnePage = 1;
constexpr char16_t kNoLocation[] = u"0-0-0";

inline constexpr Key<WORD> kReqPageNum{u"wReqPageNum"};
inline constexpr Key<WORD> kNum{u"wNum"};
inline constexpr Key<std::u16string> kLocation{u"sLocation"};
inline constexpr Key<BYTE> kPageTlvNum{u"cPageTlvNum"};
inline constexpr Key<BYTE> kTlvNum{u"cTlvNum"};

constexpr codec::Field kPageRequest[] = {
    codec::Num(kPageType),
    codec::Num(kNum),
    codec::Num(SubKey::kUpdateSequence),
    codec::StrFixed(kLocation.name, kLocationBytes),
    codec::Num(kPageTlvNum),
};

constexpr codec::Field kResult[] = {codec::Num(CmdKey::kResult)};
constexpr codec::Field kRefusal[] = {codec::BufRest(SubKey::kBufExt.name)};
constexpr codec::Field kSequence[] = {codec::Num(SubKey::kUpdateSequence)};
constexpr codec::Field kTimes[] = {codec::Num(kBeginTime), codec::Num(kEndTime), codec::Num(kDispTime)};
constexpr codec::Field kTweet[] = {codec::Num(kTweetId)};
constexpr codec::Field kTopic[] = {codec::Num(kTopicId), codec::Str(kTopicName, Head::kWord),
                                   codec::Str(kTopicDescription, Head::kWord)};
constexpr codec::Field kBanner[] = {codec::Str(kImgUrl, Head::kWord), codec::Num(kJumpPageId), codec::Num(kBannerId),
                                    codec::Str(kJumpUrl, Head::kWord)};

}  // namespace

void CCsCodec::CodeBody() {
  if (!Code(std::array{codec::Num(SubKey::kUin)})) return;
  // Without a page count the body ends here.
  WORD pages = 0;
  if (!CodeRecord()->Get(kReqPageNum, &pages)) return;
  Pack().AddWord(pages);
  for (WORD i = 0; i < pages; ++i) {
    if (!Code(kPageRequest)) return;
  }
  Code(std::array{codec::Num(kTlvNum)});
}

void CCsCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult)) return;
  if (Decoded(CmdKey::kResult) != 0) {
    Decode(kRefusal);
    return;
  }
  ComPtr<IMVArray> pages = Util::Data::CreateMVArray();
  WORD count = 0;
  if (!pages || !Pack().GetWord(&count)) {
    BrokenCodec(kPageInfo.name);
    return;
  }
  DecodeRecord()->Set(kPageInfo, pages);
  for (WORD i = 0; i < count; ++i) {
    WORD type = 0, length = 0;
    CMVCommPack value;
    if (!Pack().GetWord(&type) || !Pack().GetWord(&length) || !Pack().GetPack(&value, length)) {
      BrokenCodec(kPageInfo.name);
      return;
    }
    if (type < kFirstPageType || type > kLastPageType) continue;
    ComPtr<IMVData> page = Util::Data::CreateMVData();
    if (!page) {
      BrokenCodec(kPageInfo.name);
      return;
    }
    page->Set(kPageType, type);
    pages->Append(page);
    if (!DecodePage(value, page.get())) return;
  }
  // Trailing TLVs are read and dropped.
  BYTE trailing = 0;
  if (!Pack().GetByte(&trailing)) return;
  for (BYTE i = 0; i < trailing; ++i) {
    WORD type = 0, length = 0;
    if (!Pack().GetWord(&type) || !Pack().GetWord(&length) || !Pack().Skip(length)) {
      BrokenCodec(u"");
      return;
    }
  }
}

bool CCsCodec::DecodePage(CMVCommPack& value, IMVData* page) {
  BYTE blocks = 0;
  if (!value.GetByte(&blocks)) return BrokenCodec(kPageInfo.name);
  for (BYTE i = 0; i < blocks; ++i) {
    WORD type = 0, length = 0;
    CMVCommPack block;
    if (!value.GetWord(&type) || !value.GetWord(&length) || !value.GetPack(&block, length)) {
      return BrokenCodec(kPageInfo.name);
    }
    if (!DecodeBlock(type, block, page)) return false;
  }
  return true;
}

bool CCsCodec::DecodeBlock(WORD type, CMVCommPack& value, IMVData* page) {
  switch (type) {
    case kBlockSequence:
      return Decode(kSequence, value, page);
    case kBlockTimes:
      return Decode(kTimes, value, page);
    case kBlockTweets:
      page->Set(kType, type);
      return DecodeItems(value, page, kTweets, kTweet);
    case kBlockTopics:
      page->Set(kType, type);
      return DecodeItems(value, page, kTopics, kTopic);
    case kBlockBanners:
      page->Set(kType, type);
      return DecodeItems(value, page, kBanners, kBanner);
    case kBlockKind401:
    case kBlockKind501:
      page->Set(kType, type);
      return true;
    default:
      return true;
  }
}

bool CCsCodec::DecodeItems(CMVCommPack& value, IMVData* page, const Key<ComPtr<IMVArray>>& key, codec::Fields fields) {
  BYTE count = 0;
  ComPtr<IMVArray> items = Util::Data::CreateMVArray();
  if (!items || !value.GetByte(&count)) return BrokenCodec(key.name);
  page->Set(key, items);
  for (BYTE i = 0; i < count; ++i) {
    ComPtr<IMVData> item = Util::Data::CreateMVData();
    if (!item) return BrokenCodec(key.name);
    items->Append(item);
    if (!Decode(fields, value, item.get())) return BrokenCodec(key.name);
  }
  return true;
}

HRESULT CCsJob::SendSubCmd0x108d(WORD page_type, IMVCallbackKey* callback, DWORD* cookie, IMVData* scene) {
  return SendSubCmd(
      kSubCmd, callback, cookie,
      [&](IMVData* r) {
        r->Set(SubKey::kUin, Util::Contact::GetSelfUin());
        r->Set(kReqPageNum, kOnePage);
        r->Set(kPageType, page_type);
        r->Set(kNum, WORD{0});
        r->Set(SubKey::kUpdateSequence, DWORD{0});
        r->Set(kLocation, std::u16string(kNoLocation));
        r->Set(kPageTlvNum, BYTE{0});
        r->Set(kTlvNum, BYTE{0});
      },
      scene);
}

}  // namespace Cs0x108d

// Every reply decoder of the plug-in, and the host's own readers of what the server
// sends, over the same bytes: a reply may be cut short, padded or garbled anywhere,
// and the decoder must still hand back a record; a push that does not read is dropped.

#include <functional>

#include "data/permission/permission_codec.h"
#include "data/permission/sync_sign_codec.h"
#include "data/permission/whether_recommend_codec.h"
#include "discover/api/search_codec.h"
#include "discover/api/tag_codec.h"
#include "discover/topics/topic_codec.h"
#include "fuzz/fuzz_targets.h"
#include "media/source/cs_0x1204.h"
#include "net/api/flags/cs_user_flags.h"
#include "net/api/msgids/cs_0x105c.h"
#include "net/api/msgids/cs_0x151.h"
#include "net/api/msgids/cs_0x22b.h"
#include "net/api/msgids/cs_0x249.h"
#include "net/api/msgids/cs_0xf106.h"
#include "net/api/msgids/cs_0xf706.h"
#include "net/api/newest/cs_0x13a.h"
#include "net/api/newest/cs_0x13eb.h"
#include "net/api/pages/cs_0x108d.h"
#include "net/api/praise/cs_praise.h"
#include "net/api/topics/cs_topics.h"
#include "net/api/users/cs_0x2bd.h"
#include "net/api/users/cs_0xf760.h"
#include "net/api/users/cs_0xf7e1.h"
#include "net/api/users/cs_contacts.h"
#include "net/api/users/cs_recommend.h"
#include "net/api/users/cs_uin_lists.h"
#include "net/report/page_visit_job.h"
#include "net/report/report_record_job.h"
#include "social/discovery/business_data_codec.h"
#include "social/discovery/famous_recommend_codec.h"
#include "social/lists/list_codec.h"
#include "social/places/ip_location_codec.h"
#include "social/profiles/contact_info_codec.h"
#include "social/profiles/invite_codec.h"
#include "social/relations/contact_folder_codec.h"
#include "social/relations/relation_codec.h"
#include "social/relations/special_follow_jobs.h"
#include "social/urls/common_url_codec.h"
#include "social/urls/short_url_codec.h"
#include "timeline/api/msg_codec.h"
#include "timeline/fragments/msg_fragment_codec.h"
#include "timeline/ids/user_pair_codec.h"
#include "ui/base/short_url_codec.h"
#include "zimo/core/extension_registry.h"
#include "zimo/services/remind_push.h"
#include "zimo/services/unread_counts.h"
#include "zimo/services/user_data_codec.h"
#include "zimo/services/yellow_bar_push.h"

namespace fuzz {
namespace {

// A reader of the bytes of one reply or push.
using Reader = void (*)(const uint8_t* data, std::size_t size);

void Decode(const ComPtr<ICmdCodec>& codec, const uint8_t* data, std::size_t size) {
  Expect(codec != nullptr, "a codec can be made");
  // The channel always hands over the request it sent; decoding twice with one
  // codec shows state that a run leaves behind.
  ComPtr<IMVData> request = Util::Data::CreateMVData();
  for (int run = 0; run < 2; ++run) {
    ComPtr<IMVData> reply;
    const HRESULT hr = codec->DecodeBuffer(data, size, reply.Put(), request.get());
    if (SUCCEEDED(hr) || hr == CODEC_E_BROKEN) Expect(reply != nullptr, "a decoded reply has a record");
    if (reply) {
      // What a decoder stores must survive the store's saved form.
      MVBuffer saved;
      reply->SaveToBuffer(&saved);
      ComPtr<IMVData> again = Util::Data::CreateMVData();
      Expect(SUCCEEDED(again->LoadFromBuffer(saved.data(), saved.size())), "a decoded reply reads back");
    }
  }
}

template <class C>
void DecodeWith(const uint8_t* data, std::size_t size) {
  Decode(com::Make<C>(), data, size);
}

// The host's sign-in data, account records and profiles.
template <WORD kSub>
void DecodeHostUserData(const uint8_t* data, std::size_t size) {
  Decode(zimo::MakeUserDataCodec(kSub), data, size);
}

// A push the host reads itself, heard by nobody.
template <void (*kRead)(zimo::ExtensionRegistry*, const cs::Frame&)>
void ReadPush(const uint8_t* data, std::size_t size) {
  zimo::ExtensionRegistry listeners;
  cs::Frame push{.kind = cs::FrameKind::kPush};
  push.body.assign(data, data + size);
  kRead(&listeners, push);
}

void ReadUnreadCounts(zimo::ExtensionRegistry* listeners, const cs::Frame& push) {
  zimo::OnUnreadCountsPush(nullptr, listeners, push);
}

// The index of a reader is the first byte of its corpus files: append, never reorder.
constexpr Reader kReaders[] = {
    DecodeWith<CMsgCodec>,
    DecodeWith<CSearchCodec>,
    DecodeWith<TagCodec>,
    DecodeWith<TopicCodec>,
    DecodeWith<Lists::CSkribListCodec>,
    DecodeWith<Cs0x90fc::CCsCodec>,
    DecodeWith<Cs0x919a::CCsCodec>,
    DecodeWith<Cs0x19d::CCsCodec>,
    DecodeWith<Cs0x1d2::CCsCodec>,
    DecodeWith<Cs0x1085::CCsCodec>,
    DecodeWith<Cs0x1070::CCsCodec>,
    DecodeWith<Cs0x257::CCsCodec>,
    DecodeWith<Cs0xf7e1::CCsCodec>,
    DecodeWith<Cs0x282::CCsCodec>,
    DecodeWith<Cs0xf709::CCsCodec>,
    DecodeWith<Cs0xf760::CCsCodec>,
    DecodeWith<Cs0x11b4::CCsCodec>,
    DecodeWith<Cs0x11b3::CCsCodec>,
    DecodeWith<Cs0xf743::CCsCodec>,
    DecodeWith<Cs0xf744::CCsCodec>,
    DecodeWith<Cs0xf7ca::CCsCodec>,
    DecodeWith<Cs0x105c::CCsCodec>,
    DecodeWith<Cs0x249::CCsCodec>,
    DecodeWith<Cs0xf106::CCsCodec>,
    DecodeWith<Cs0xf706::CCsCodec>,
    DecodeWith<Cs0x151::CCsCodec>,
    DecodeWith<Cs0x22b::CCsCodec>,
    DecodeWith<Cs0x109::CCsCodec>,
    DecodeWith<Cs0x109Ext::CCsCodec>,
    DecodeWith<Cs0x138::CCsCodec>,
    DecodeWith<Cs0x187::CCsCodec>,
    DecodeWith<Cs0x108d::CCsCodec>,
    DecodeWith<HttpCs0x13eb::CHttpCsCodec>,
    DecodeWith<Cs0x13a::CCsCodec>,
    DecodeWith<short_url::CShortUrlCodec>,
    DecodeWith<IpLocation::CIPToCountryCodec>,
    DecodeWith<ShortUrl::CShortUrlCodec>,
    DecodeWith<CommonUrl::CCommonUrlCodec>,
    DecodeWith<Business::CBusinessDataCodec>,
    DecodeWith<Famous::CFamousRecommendCodec>,
    DecodeWith<ContactInfo::CContactInfoCodec>,
    DecodeWith<Invite::CInviteCodec>,
    DecodeWith<Relation::CRelationCodec>,
    DecodeWith<SpecialFollow::CreateSpecialGroupCodec>,
    DecodeWith<SpecialFollow::SpecialFriendCodec>,
    DecodeWith<SpecialFollow::RelationCheckCodec>,
    DecodeWith<ContactFolder::CContactFolderCodec>,
    DecodeWith<Cs0x1204::CCsCodec>,
    DecodeWith<fragments::MsgFragmentCodec>,
    DecodeWith<ids::CUserPairTweetIdCodec>,
    DecodeWith<CSkribSyncSignCodec>,
    DecodeWith<CSkribWhetherRecomendCodec>,
    DecodeWith<CSkribPermissionCodec>,
    DecodeHostUserData<zimo::kLoginDataSub>,
    DecodeHostUserData<zimo::kAccountsSub>,
    DecodeHostUserData<zimo::kProfileSub>,
    ReadPush<zimo::OnYellowBarPush>,
    ReadPush<zimo::OnRemindPush>,
    ReadPush<ReadUnreadCounts>,
    DecodeWith<Cs0x2bd::CMyAppCountCodec>,
};

}  // namespace

int ReplyCodecs(const uint8_t* data, std::size_t size) {
  QuietLogs();
  if (size < 1) return 0;
  kReaders[data[0] % std::size(kReaders)](data + 1, size - 1);
  return 0;
}

}  // namespace fuzz

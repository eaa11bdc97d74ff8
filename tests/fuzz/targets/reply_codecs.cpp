// Every reply decoder of the plug-in over the same bytes: a reply may be cut short,
// padded or garbled anywhere, and the decoder must still hand back a record.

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

namespace fuzz {
namespace {

using MakeCodec = ComPtr<ICmdCodec> (*)();

template <class C>
ComPtr<ICmdCodec> Make() {
  return com::Make<C>();
}

// The index of a codec is the first byte of its corpus files: append, never reorder.
constexpr MakeCodec kCodecs[] = {
    Make<CMsgCodec>,
    Make<CSearchCodec>,
    Make<TagCodec>,
    Make<TopicCodec>,
    Make<Lists::CSkribListCodec>,
    Make<Cs0x90fc::CCsCodec>,
    Make<Cs0x919a::CCsCodec>,
    Make<Cs0x19d::CCsCodec>,
    Make<Cs0x1d2::CCsCodec>,
    Make<Cs0x1085::CCsCodec>,
    Make<Cs0x1070::CCsCodec>,
    Make<Cs0x257::CCsCodec>,
    Make<Cs0xf7e1::CCsCodec>,
    Make<Cs0x282::CCsCodec>,
    Make<Cs0xf709::CCsCodec>,
    Make<Cs0xf760::CCsCodec>,
    Make<Cs0x11b4::CCsCodec>,
    Make<Cs0x11b3::CCsCodec>,
    Make<Cs0xf743::CCsCodec>,
    Make<Cs0xf744::CCsCodec>,
    Make<Cs0xf7ca::CCsCodec>,
    Make<Cs0x105c::CCsCodec>,
    Make<Cs0x249::CCsCodec>,
    Make<Cs0xf106::CCsCodec>,
    Make<Cs0xf706::CCsCodec>,
    Make<Cs0x151::CCsCodec>,
    Make<Cs0x22b::CCsCodec>,
    Make<Cs0x109::CCsCodec>,
    Make<Cs0x109Ext::CCsCodec>,
    Make<Cs0x138::CCsCodec>,
    Make<Cs0x187::CCsCodec>,
    Make<Cs0x108d::CCsCodec>,
    Make<HttpCs0x13eb::CHttpCsCodec>,
    Make<Cs0x13a::CCsCodec>,
    Make<short_url::CShortUrlCodec>,
    Make<IpLocation::CIPToCountryCodec>,
    Make<ShortUrl::CShortUrlCodec>,
    Make<CommonUrl::CCommonUrlCodec>,
    Make<Business::CBusinessDataCodec>,
    Make<Famous::CFamousRecommendCodec>,
    Make<ContactInfo::CContactInfoCodec>,
    Make<Invite::CInviteCodec>,
    Make<Relation::CRelationCodec>,
    Make<SpecialFollow::CreateSpecialGroupCodec>,
    Make<SpecialFollow::SpecialFriendCodec>,
    Make<SpecialFollow::RelationCheckCodec>,
    Make<ContactFolder::CContactFolderCodec>,
    Make<Cs0x1204::CCsCodec>,
    Make<fragments::MsgFragmentCodec>,
    Make<ids::CUserPairTweetIdCodec>,
    Make<CSkribSyncSignCodec>,
    Make<CSkribWhetherRecomendCodec>,
    Make<CSkribPermissionCodec>,
};

}  // namespace

int ReplyCodecs(const uint8_t* data, std::size_t size) {
  QuietLogs();
  if (size < 1) return 0;
  const MakeCodec make = kCodecs[data[0] % std::size(kCodecs)];
  ComPtr<ICmdCodec> codec = make();
  Expect(codec != nullptr, "a codec can be made");
  // The channel always hands over the request it sent; decoding twice with one
  // codec shows state that a run leaves behind.
  ComPtr<IMVData> request = Util::Data::CreateMVData();
  for (int run = 0; run < 2; ++run) {
    ComPtr<IMVData> reply;
    const HRESULT hr = codec->DecodeBuffer(data + 1, size - 1, reply.Put(), request.get());
    if (SUCCEEDED(hr) || hr == CODEC_E_BROKEN) Expect(reply != nullptr, "a decoded reply has a record");
    if (reply) {
      // What a decoder stores must survive the store's saved form.
      MVBuffer saved;
      reply->SaveToBuffer(&saved);
      ComPtr<IMVData> again = Util::Data::CreateMVData();
      Expect(SUCCEEDED(again->LoadFromBuffer(saved.data(), saved.size())), "a decoded reply reads back");
    }
  }
  return 0;
}

}  // namespace fuzz

// Short URLs and URL information against the real server.

#include "social/api/url_mgr.h"
#include "../social_fixture.h"
#include "social/api/common_url_mgr.h"

namespace social_test {
namespace {

constexpr WORD kShortUrl = 0x167;
constexpr char16_t kLong[] = u"http://example.org/a/very/long/address";

class UrlMgrTest : public SocialTest {
 protected:
  // The host is already running when these members are initialised, since the base constructor
  // starts it; the services are then kept for the whole test.
  ComPtr<ISkribUrlMgr> urls = world.Service<ISkribUrlMgr>();
  ComPtr<ISkribCommonUrlMgr> info = world.Service<ISkribCommonUrlMgr>();

  static std::u16string Suffix(const CHeard::Call& call) {
    // A call without a record gives "-", which differs from a record whose suffix is empty.
    return call.data ? call.data->Value(UrlKey::kShortUrlSuffix) : u"-";
  }
};

TEST_F(UrlMgrTest, TwoCallsForOneUrlShareARequestAndALaterCallAsksAgain) {
  auto first = com::Make<CHeard>(), second = com::Make<CHeard>();
  std::u16string waited_on;  // the key is the URL's text, valid during the call
  first->then = [&] { waited_on = reinterpret_cast<const char16_t*>(first->calls.back().key); };
  ASSERT_TRUE(urls);
  EXPECT_EQ(urls->GetShortUrl(kLong, first.get()), S_OK);
  // S_OK means that a request was started, S_FALSE that the caller joined the one already waiting
  // for the same URL.
  EXPECT_EQ(urls->GetShortUrl(kLong, second.get()), S_FALSE);
  EXPECT_EQ(urls->GetShortUrl(u"", first.get()), E_INVALIDARG);
  ASSERT_TRUE(Heard(first) && Heard(second));
  EXPECT_EQ(Sent(kShortUrl, 2), 1);
  ASSERT_EQ(first->calls[0].result, CALLBACK_RESULT_SUCCEED);
  // Both waiters get the very same record object, so a change made by one would be seen by the
  // other.
  EXPECT_EQ(first->calls[0].data, second->calls[0].data);
  EXPECT_FALSE(Suffix(first->calls[0]).empty());
  EXPECT_EQ(waited_on, kLong);
  // Asked again from inside the answer: a new request, answered with the same suffix.
  auto inner = com::Make<CHeard>();
  auto outer = com::Make<CHeard>();
  // Starts as a failure, so the check below also fails if the callback never ran.
  HRESULT again = E_FAIL;
  outer->then = [&] { again = urls->GetShortUrl(kLong, inner.get()); };
  ASSERT_EQ(urls->GetShortUrl(kLong, outer.get()), S_OK);
  ASSERT_TRUE(Heard(outer) && Heard(inner));
  // S_OK and not S_FALSE: by the time the answer is delivered the URL no longer counts as waiting,
  // so a caller asking from inside it does not join a request that is already over.
  EXPECT_EQ(again, S_OK);
  EXPECT_EQ(Suffix(inner->calls[0]), Suffix(first->calls[0]));
}

TEST_F(UrlMgrTest, ARefusalFailsEveryWaiterAndTheUrlCanBeAskedAtOnce) {
  // The sub-command is left open, so the entry is matched by the command alone.
  world.server().controls().Add({kShortUrl, std::nullopt, server::ControlAction::kRefuse, 1});
  auto heard = com::Make<CHeard>();
  ASSERT_EQ(urls->GetShortUrl(kLong, heard.get()), S_OK);
  ASSERT_TRUE(Heard(heard));
  EXPECT_EQ(heard->calls[0].result, CALLBACK_RESULT_FAILED);
  EXPECT_FALSE(heard->calls[0].data);
  // The failed request leaves nothing to join, hence S_OK again, and a call without a callback is
  // accepted.
  EXPECT_EQ(urls->GetShortUrl(kLong, nullptr), S_OK);
}

TEST_F(UrlMgrTest, AVideoWithPictureAndPlayerIsUsableAndOneWithoutPlayerIsNot) {
  // The statement uses only ?2, so the number passed for ?1 has no effect. A row already stored
  // for the URL is kept.
  ExecText(
      "INSERT INTO url_infos (url, mini_pic_url, player_url, title) VALUES (?2, 'http://p/1.jpg', "
      "'http://v/play', 'clip') ON CONFLICT DO NOTHING",
      0, QStringLiteral("http://v/1"));
  ExecText("INSERT INTO url_infos (url, mini_pic_url) VALUES (?2, 'http://p/2.jpg') ON CONFLICT DO NOTHING", 0,
           QStringLiteral("http://v/2"));
  ComPtr<IMVArray> asked = Util::Data::CreateMVArray();
  asked->Append(std::u16string(u"http://v/1"));
  asked->Append(std::u16string(u"http://v/2"));
  auto heard = com::Make<CHeard>();
  DWORD cookie = 0;
  ASSERT_TRUE(info);
  // The first accepted query of the manager gets cookie 1.
  ASSERT_EQ(info->QueryUrlInfo(asked.get(), kUrlDetailItems, kUrlTypeVideo, heard.get(), &cookie), S_OK);
  EXPECT_EQ(cookie, 1u);
  ASSERT_TRUE(Heard(heard));
  ASSERT_EQ(heard->calls[0].result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVData> reply;
  ASSERT_TRUE(heard->calls[0].data->Get(CommonUrlKey::kReplyData, &reply));
  EXPECT_TRUE(heard->calls[0].data->HasField(CommonUrlKey::kSendData.name));
  ComPtr<IMVArray> items;
  ASSERT_TRUE(reply->Get(CommonUrlKey::kVideoItems, &items));
  ASSERT_EQ(items->GetCount(), 2u);
  ComPtr<IMVData> video, still;
  // The items are read in the order asked: 0 is the link with a player, 1 the one with a picture
  // only.
  items->GetAt(0, &video);
  items->GetAt(1, &still);
  EXPECT_TRUE(video->Value(CommonUrlKey::kUsable));
  EXPECT_EQ(video->Value(CommonUrlKey::kTitle), u"clip");
  // With TRUE as the default a missing field would fail here, so the item must state outright that
  // it is not usable.
  EXPECT_FALSE(still->Value(CommonUrlKey::kUsable, TRUE));
}

TEST_F(UrlMgrTest, UrlInformationArgumentsAndTheirLimits) {
  auto heard = com::Make<CHeard>();
  ComPtr<IMVArray> many = Util::Data::CreateMVArray();
  // Only 26 different links come from these 256 entries. The answer still has 255 items after one
  // is removed, so repeated links are not merged.
  for (int i = 0; i < 256; ++i) many->Append(std::u16string(u"http://x/") + char16_t(u'a' + i % 26));
  // One entry over the limit refuses the whole query; nothing is cut off to make it fit.
  EXPECT_EQ(info->QueryUrlInfo(many.get(), 1, 5, heard.get(), nullptr), E_FAIL);
  many->RemoveAt(0);
  EXPECT_EQ(info->QueryUrlInfo(many.get(), 1, 5, heard.get(), nullptr), S_OK) << "255 go";
  ASSERT_TRUE(Heard(heard));
  ASSERT_EQ(heard->calls[0].result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVData> reply;
  ComPtr<IMVArray> items;
  ASSERT_TRUE(heard->calls[0].data->Get(CommonUrlKey::kReplyData, &reply) &&
              reply->Get(CommonUrlKey::kVideoItems, &items));
  ASSERT_EQ(items->GetCount(), 255u) << "each link unknown to the server has its item";
  ComPtr<IMVData> last;
  items->GetAt(254, &last);
  EXPECT_FALSE(last->Value(CommonUrlKey::kUsable, TRUE)) << "and it is no video";
  // Each of these four calls has one bad argument. A wrong selector or a missing callback gives
  // E_INVALIDARG, while a list of the wrong size, empty here or too long above, gives E_FAIL.
  EXPECT_EQ(info->QueryUrlInfo(many.get(), 0xFF, 5, heard.get(), nullptr), E_INVALIDARG);
  EXPECT_EQ(info->QueryUrlInfo(many.get(), 1, 0xFF, heard.get(), nullptr), E_INVALIDARG);
  EXPECT_EQ(info->QueryUrlInfo(many.get(), 1, 5, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(info->QueryUrlInfo(Util::Data::CreateMVArray().get(), 1, 5, heard.get(), nullptr), E_FAIL);
  // With the server silent, only the time-out can end the query.
  world.server().controls().Add({0x165, 0x105, server::ControlAction::kSilent});
  DWORD cookie = 0;
  ASSERT_EQ(info->QueryUrlInfo(many.get(), 2, 5, heard.get(), &cookie), S_OK);
  // The 255 links took cookie 1 although the caller did not ask for it, and the five refused calls
  // took none, so this query gets 2.
  EXPECT_EQ(cookie, 2u);
  world.Advance(std::chrono::seconds(31));
  ASSERT_TRUE(Heard(heard, 2));
  EXPECT_EQ(heard->calls[1].result, CALLBACK_RESULT_TIMEOUT);
  EXPECT_EQ(heard->calls[1].key, cookie);
  EXPECT_TRUE(heard->calls[1].data->HasField(Key<WORD>{u"wSubCmd"}.name)) << "a time-out hands back the request";
}

}  // namespace
}  // namespace social_test

// The own head upload against the server's head port: signed with the session's
// keys, told to the head listeners before the caller, and what a refusal gives.

#include <fstream>

#include "head_fixture.h"
#include "platform/os/file_ops.h"
#include "platform/os/file_roots.h"
#include "platform/services/contact.h"
#include "server/handlers/head_pictures.h"
#include "social/heads/head_uploader.h"

namespace social_test {
namespace {

class HeadUploadTest : public SocialTest {
 protected:
  // The members below are set up before this body runs, so the listener is already subscribed
  // while the sign-in is waited for. A wait that runs out is reported but does not stop the test.
  HeadUploadTest() {
    // The session keys come with the sign-in.
    EXPECT_TRUE(world.RunUntil([&] { return Sent(0x0F10, 8) >= 1; }));
    world.Settle();
  }

  // Writes the bytes into the profile folder and gives the full path. The stream closes as the
  // function returns, so the caller gets a complete file; a second call with the same name
  // replaces the content.
  std::u16string File(const char* name, const std::vector<BYTE>& bytes) {
    const std::filesystem::path path = world.profile() / name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.u16string();
  }

  ComPtr<ISkribCustomHeadMgr> mgr = world.Service<ISkribCustomHeadMgr>();
  ComPtr<CHeadHeard> heard = com::Make<CHeadHeard>();
};

TEST_F(HeadUploadTest, AnUploadedHeadIsToldToTheListenersThenToTheCallerWithItsUrl) {
  auto sink = com::Make<CReplies>();
  bool told_first = false;
  // Samples the listener at the moment the caller is answered: were the caller told first, the
  // count would still be 0 here and told_first would stay false.
  sink->then = [&] { told_first = heard->uploads.size() == 1; };
  const std::u16string head = File("me.png", PngBytes());
  ASSERT_TRUE(mgr);
  ASSERT_EQ(mgr->UploadCustomHead(CMVBSTR(head), sink.get()), S_OK);
  // No event has been waited for yet, so the first upload is still under way and a second one is
  // turned away at once, without a queue.
  EXPECT_EQ(mgr->UploadCustomHead(CMVBSTR(head), com::Make<CReplies>().get()), E_PENDING);
  ASSERT_TRUE(Heard(sink));
  ASSERT_EQ(sink->calls[0].result, CALLBACK_RESULT_SUCCEED);
  const std::u16string url = server::HeadUrl(world.server().http_port(), kSelf).toStdU16String();
  EXPECT_EQ(sink->calls[0].data->Value(Key<std::u16string>{u"strHeadUrl"}), url);
  EXPECT_TRUE(told_first);
  ASSERT_EQ(heard->uploads.size(), 1u);
  EXPECT_EQ(heard->uploads[0].uin, kSelf);
  // For an upload event the listener keeps the url in `path`.
  EXPECT_EQ(heard->uploads[0].path, url);
  // One row also shows that the call answered with E_PENDING stored nothing of its own.
  EXPECT_EQ(ServerValue("SELECT COUNT(*) FROM head_pictures WHERE uin = ?1", {kSelf}), 1);
  // The new head is what the own head downloads now.
  ASSERT_EQ(mgr->ForceUpdateCustomHead(kSelf, 0x02), S_OK);
  EXPECT_TRUE(world.RunUntil([&] { return !heard->updates.empty(); }));
}

TEST_F(HeadUploadTest, ARefusedPictureGivesTheServersPromptAndTheNextUploadMayStart) {
  auto sink = com::Make<CReplies>();
  // The call itself succeeds because the file is judged by the server; the refusal comes later,
  // through the sink.
  ASSERT_EQ(mgr->UploadCustomHead(CMVBSTR(File("me.txt", {'t', 'e', 'x', 't'})), sink.get()), S_OK);
  ASSERT_TRUE(Heard(sink));
  EXPECT_EQ(sink->calls[0].result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(sink->calls[0].data->Value(Key<std::u16string>{u"strFailPrompt"}), u"This file is no picture.");
  EXPECT_TRUE(heard->uploads.empty());
  EXPECT_EQ(ServerValue("SELECT COUNT(*) FROM head_pictures"), 0);
  // A null sink is accepted: an upload may run with nobody waiting for its answer.
  ASSERT_EQ(mgr->UploadCustomHead(CMVBSTR(File("me.png", PngBytes())), nullptr), S_OK);
  EXPECT_EQ(mgr->CancelUploadCustomHead(), S_OK);
  EXPECT_EQ(mgr->UploadCustomHead(CMVBSTR(File("me.png", PngBytes())), nullptr), S_OK) << "free after a cancel";
  // Asked right after an upload was started, a missing path still gives E_INVALIDARG and not
  // E_PENDING.
  EXPECT_EQ(mgr->UploadCustomHead(nullptr, sink.get()), E_INVALIDARG);
}

TEST_F(HeadUploadTest, AnUploadAskedForFromInsideTheAnswerStartsAndIsAnswered) {
  auto sink = com::Make<CReplies>();
  const std::u16string head = File("me.png", PngBytes());
  // Starts as an error, so a hook that never ran cannot pass for a started upload.
  HRESULT again = E_UNEXPECTED;
  sink->then = [&] {
    // The hook runs for the second answer too; the check on the number of calls keeps it from
    // starting uploads without end.
    if (sink->calls.size() == 1) again = mgr->UploadCustomHead(CMVBSTR(head), sink.get());
  };
  ASSERT_TRUE(mgr);
  ASSERT_EQ(mgr->UploadCustomHead(CMVBSTR(File("me.txt", {'t', 'e', 'x', 't'})), sink.get()), S_OK);
  ASSERT_TRUE(Heard(sink));
  EXPECT_EQ(again, S_OK) << "a new upload, not one refused as still under way";
  ASSERT_TRUE(Heard(sink, 2));
  EXPECT_EQ(sink->calls[0].result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(sink->calls[1].result, CALLBACK_RESULT_SUCCEED);
  // The hook refers to locals of this test, so it is taken off before the last upload is started.
  sink->then = nullptr;
  EXPECT_EQ(mgr->UploadCustomHead(CMVBSTR(head), nullptr), S_OK) << "nothing left under way";
}

TEST_F(HeadUploadTest, NoUploadWhileOffline) {
  Util::Contact::SetStatus(kSelf, Util::Contact::kStatusOffline);
  // The same picture is accepted in the tests above, so the failure here comes from the status
  // alone.
  EXPECT_EQ(mgr->UploadCustomHead(CMVBSTR(File("me.png", PngBytes())), nullptr), E_FAIL);
  Util::Contact::SetStatus(kSelf, Util::Contact::kStatusOnline);
}

TEST_F(HeadUploadTest, AReplyThatIsNoJsonCannotBeReadAndIsRemoved) {
  const std::u16string file = File("reply.tmp", {'<', 'h', 't', 'm', 'l', '>'});
  ComPtr<IMVData> reply;
  // An unreadable reply must leave the out pointer empty, and the file must be gone even though
  // reading failed.
  EXPECT_FALSE(heads::ReadHeadUploadReply(CMVStringW(file.c_str()), reply.Put()));
  EXPECT_FALSE(reply);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(file)));
  const std::string json = R"({"RetCode": 0, "RetMsg": "ok", "RetUrl": ["http://h/x"]})";
  const std::u16string good = File("good.tmp", std::vector<BYTE>(json.begin(), json.end()));
  ASSERT_TRUE(heads::ReadHeadUploadReply(CMVStringW(good.c_str()), reply.Put()));
  // The fallback is 9, so a 0 can only come from the reply itself.
  EXPECT_EQ(reply->Value(Key<LONG>{u"RetCode"}, LONG{9}), 0);
  // A code out of range reads as none, not as a stop of the host.
  const std::string wide = R"({"RetCode": 4294967296, "RetUrl": "http://h/x"})";
  // 4294967296 is 2 to the 32nd: cut to 32 bits it would read as 0, the same code as in the good
  // reply. Getting the fallback 9 shows that the field was left out instead.
  const std::u16string odd = File("odd.tmp", std::vector<BYTE>(wide.begin(), wide.end()));
  ASSERT_TRUE(heads::ReadHeadUploadReply(CMVStringW(odd.c_str()), reply.Put()));
  EXPECT_EQ(reply->Value(Key<LONG>{u"RetCode"}, LONG{9}), 9);
  // Here RetUrl is a plain string, not an array as in the good reply, and it gives no array.
  EXPECT_FALSE(reply->Value(Key<ComPtr<IMVArray>>{u"RetUrl"}));
}

}  // namespace
}  // namespace social_test

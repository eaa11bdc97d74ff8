// One user's profile and the login rights limit, end to end, and where their answers are kept.

#include <gtest/gtest.h>

#include "core/users/api/permission_api.h"
#include "core/users/api/user_api.h"
#include "net/api/users/cs_0xf760.h"
#include "net/api/users/cs_0xf7e1.h"
#include "platform/com/bstr.h"
#include "src/net/sub_cmd_fixture.h"

namespace subcmd_test {
namespace {

using UserInfoTest = SubCmdTest;

TEST_F(UserInfoTest, TheThreeCountsOfAProfileBecomeReadableThroughTheUserExports) {
  for (int64_t fan : {10003, 10004}) Exec("INSERT INTO follows (uin, idol_uin) VALUES (?1, 10002)", {fan});
  Exec("INSERT INTO follows (uin, idol_uin) VALUES (10002, 10005)");
  for (int i = 0; i < 3; ++i) AddMessage({.sender_uin = 10002, .time = static_cast<uint32_t>(10 + i)});
  AddMessage({.sender_uin = 10002, .time = 20, .type = server::kMessagePrivate, .receiver_uin = kSelf});

  Cs0xf7e1::CCsJob job;
  auto key = Sink();
  ASSERT_EQ(job.SendSubCmd0xf7e1(10002, Cs0xf7e1::kCounts, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(log_[0].data->Value(Cs0xf7e1::kUserInfoFlags), 0xe0u);
  EXPECT_EQ(log_[0].data->Value(SubKey::kNick), u"Ben Cole");

  DWORD fans = 0, idols = 0;
  int known = 0;
  EXPECT_TRUE(SKUser::API::QueryFansCount(10002, &fans));
  EXPECT_TRUE(SKUser::API::QueryIdolCount(10002, &idols));
  EXPECT_EQ(fans, 2u);
  EXPECT_EQ(idols, 1u);
  EXPECT_EQ(SKUser::API::QueryPublishMsgCount(10002, &known), 3u);
  EXPECT_TRUE(known);
}

TEST_F(UserInfoTest, AFullProfileCarriesItsOptionalFieldsAndAnUnknownUserFails) {
  Exec(
      "INSERT INTO profiles (uin, introduction, birth_year, birth_month, birth_day, gender, country, city, "
      "identification) VALUES (10003, 'hello', 1990, 4, 9, 2, 86, 755, 'Verified <b>writer</b> <br/>of')");
  Exec("INSERT INTO tags (id, text, creator, created, status) VALUES (7, 'hiking', 1, 1, 1), (8, '', 1, 1, 0)");
  Exec("INSERT INTO user_tags (uin, tag_id, added, seq) VALUES (10003, 7, 1, 1), (10003, 8, 1, 2)");
  Exec("INSERT INTO blocks (uin, blocked_uin) VALUES (?1, 10003)", {kSelf});
  Cs0xf7e1::CCsJob job;
  auto key = Sink();
  ASSERT_EQ(job.SendSubCmd0xf7e1(10003, 0x3FFF, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  IMVData* reply = log_[0].data.get();
  ASSERT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(reply->Value(Cs0xf7e1::kUserInfoFlags), 0x3FFFu);
  EXPECT_EQ(reply->Value(UserKey::kIntroduction), u"hello");
  EXPECT_EQ(reply->Value(UserKey::kBirthYear), 1990);
  EXPECT_EQ(reply->Value(UserKey::kBirthDay), 9);
  EXPECT_EQ(reply->Value(UserKey::kCity), 755u);
  EXPECT_EQ(reply->Value(UserKey::kGender), 2);
  EXPECT_EQ(reply->Value(UserKey::kIdentification), u"Verified  of");
  EXPECT_TRUE(reply->Value(UserKey::kBlock));
  EXPECT_FALSE(reply->Value(UserKey::kMyIdol));
  EXPECT_TRUE(reply->Value(Cs0xf7e1::kAllowSendPic));
  EXPECT_EQ(reply->Value(SubKey::kBufExt), MVBuffer(8, 0));
  ComPtr<IMVArray> tags;
  ASSERT_TRUE(reply->Get(UserKey::kTags, &tags));
  ASSERT_EQ(tags->GetCount(), 2u);
  ComPtr<IMVData> tag;
  tags->GetAt(1, &tag);
  EXPECT_EQ(tag->Value(Cs0xf7e1::kTagId), 8u);
  EXPECT_TRUE(tag->HasField(Cs0xf7e1::kTagContent.name));
  EXPECT_EQ(tag->Value(Cs0xf7e1::kTagContent), u"");

  ASSERT_EQ(job.SendSubCmd0xf7e1(55555, Cs0xf7e1::kCounts, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(log_[1].result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(log_[1].data->Value(SubKey::kUin), 55555u);
  EXPECT_EQ(log_[1].data->Value(SubKey::kError), u"No such user.");
}

TEST(UserInfoCodec, ABadBirthdayLengthBreaksTheReplyAndATrailingBlockReplacesAnOtherTlv) {
  const MVBuffer head = {0xf7, 0xe1, 0, 1, 1,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0,
                         0x27, 0x11, 0, 0, 0x27, 0x12, 0, 0, 0, 0, 0, 0, 0, 0};
  MVBuffer bad = head;
  bad.insert(bad.end(), {2, 4, 0, 2, 'b', 'c', 11, 0, 5, 7, 0xc6, 4, 9, 0});
  ComPtr<Cs0xf7e1::CCsCodec> codec = com::Make<Cs0xf7e1::CCsCodec>();
  ComPtr<IMVData> decoded;
  EXPECT_TRUE(FAILED(codec->DecodeBuffer(bad.data(), bad.size(), decoded.Put(), nullptr)));
  EXPECT_EQ(decoded->Value(SubKey::kNick), u"bc");
  EXPECT_FALSE(decoded->HasField(UserKey::kBirthYear.name));

  MVBuffer other = head;
  other.insert(other.end(), {1, 7, 0, 3, 1, 2, 3, 8, 8, 8, 8, 8, 8, 8, 8, 0, 0});
  ASSERT_EQ(codec->DecodeBuffer(other.data(), other.size(), decoded.Put(), nullptr), S_OK);
  EXPECT_EQ(decoded->Value(SubKey::kBufExt), MVBuffer(8, 8));
  EXPECT_EQ(decoded->Value(Cs0xf7e1::kUserInfoFlags), 0u);
}

TEST_F(UserInfoTest, TheLoginLimitIsKeptWhereThePermissionQueriesReadIt) {
  Exec("INSERT INTO user_rights (uin, kind, reason, text) VALUES (?1, 1, 4, 'Writing is paused.')", {kSelf});
  Cs0xf760::CCsJob job(nullptr);
  auto key = Sink();
  ASSERT_EQ(job.SendSubCmd0xf760(key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  Cs0xf760::ELIMIT_REASON reason{};
  BSTR text = nullptr;
  ASSERT_EQ(SKPermission::API::IsLimitUserRight(&reason, &text, 0), 1);
  EXPECT_EQ(reason, 4);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text), u"Writing is paused.");
  SysFreeString(text);
  EXPECT_EQ(SKPermission::API::IsAllowWriteMsg(), 0);
  EXPECT_EQ(Body<Cs0xf760::CCsCodec>(Requests(Cs0xf760::kSubCmd)[0].get()), (MVBuffer{0, 0, 0x27, 0x11, 1}));

  // Limited operations replace the record; an unknown kind fails and keeps it.
  Exec("UPDATE user_rights SET kind = 2 WHERE uin = ?1", {kSelf});
  Exec("INSERT INTO user_right_limits (uin, opt_type, opt) VALUES (?1, 1, 100), (?1, 2, 200)", {kSelf});
  ASSERT_EQ(job.SendSubCmd0xf760(key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(log_[1].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(SKPermission::API::IsLimitUserRight(nullptr, nullptr, 0), 0);
  ComPtr<IMVArray> limits;
  ASSERT_TRUE(log_[1].data->Get(Cs0xf760::kLimitData, &limits));
  EXPECT_EQ(limits->GetCount(), 2u);

  Exec("UPDATE user_rights SET kind = 3, text = 'odd' WHERE uin = ?1", {kSelf});
  ASSERT_EQ(job.SendSubCmd0xf760(key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(3));
  EXPECT_EQ(log_[2].result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(log_[2].data->Value(SubKey::kError), u"odd");
}

}  // namespace
}  // namespace subcmd_test

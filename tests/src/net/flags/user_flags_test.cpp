// User flags end to end, and the replies whose layout depends on their result type.

#include <gtest/gtest.h>

#include "net/api/flags/cs_user_flags.h"
#include "src/net/sub_cmd_fixture.h"

namespace subcmd_test {
namespace {

using server::ControlAction;
using server::ControlRule;

// Returns an empty list for a null record, a missing key or a null array, so a test fails on the
// comparison instead of crashing.
std::vector<DWORD> Dwords(IMVDataRead* record, const Key<ComPtr<IMVArray>>& key) {
  std::vector<DWORD> out;
  ComPtr<IMVArray> items;
  if (!record || !record->Get(key, &items) || !items) return out;
  for (DWORD i = 0; i < items->GetCount(); ++i) {
    DWORD v = 0;
    items->GetAt(i, &v);
    out.push_back(v);
  }
  return out;
}

using UserFlagTest = SubCmdTest;

TEST_F(UserFlagTest, TheAtMeFilterIsClearedWhenTickedAndTheListShowsWhatIsSet) {
  // 3121 and 3156 are the 0xc31 and 0xc54 expected below. The row for 9999 must not show up in the
  // fetched list, although it is set.
  Exec("INSERT INTO user_flags (uin, flag_id, value) VALUES (?1, 3121, 1), (?1, 3156, 1), (?1, 9999, 1)", {kSelf});
  Cs0x138::CCsJob set;
  Cs0x187::CCsJob list;
  auto key = Sink();

  // Unticked sets the flag; the reply is read in full.
  ASSERT_EQ(set.SendSubCmd0x138(CsFlags::kAtMeFilterFlag, 0, nullptr, nullptr), S_OK);
  // No callback was given, so nothing is logged when the request ends; the job's own state is the
  // only sign. The list may be fetched only after that, or it could miss the new flag.
  world_.RunUntil([&] { return !set.IsWorking(); });
  ASSERT_EQ(list.FetchFlags(key.get(), nullptr, nullptr), S_OK);
  // The first fetch is still running, so the second is refused. It must not add an entry of its
  // own, hence the exact count of 1 below.
  EXPECT_EQ(list.FetchFlags(key.get(), nullptr, nullptr), E_FAIL);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(Dwords(log_[0].data.get(), CsFlags::kFlagIds), (std::vector<DWORD>{0x402, 0xc31, 0xc54}));

  ASSERT_EQ(set.SendSubCmd0x138(CsFlags::kAtMeFilterFlag, Cs0x138::kFilterTicked, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(2));
  // The answer repeats the operation and the flag, so the caller can tell what was changed without
  // keeping the request.
  EXPECT_EQ(log_[1].data->Value(CsFlags::kOperType), Cs0x138::kFilterTicked);
  EXPECT_EQ(log_[1].data->Value(CsFlags::kFlagId), CsFlags::kAtMeFilterFlag);
  ASSERT_EQ(list.FetchFlags(key.get(), nullptr, nullptr), S_OK);
  ASSERT_TRUE(Heard(3));
  // 0x402 was in the list after the unticked request and is gone after the ticked one; the other
  // two flags are unaffected.
  EXPECT_EQ(Dwords(log_[2].data.get(), CsFlags::kFlagIds), (std::vector<DWORD>{0xc31, 0xc54}));

  // A refusal gives the batch result with an empty record.
  world_.server().controls().Add(ControlRule{0x165, Cs0x187::kSubCmd, ControlAction::kRefuse, 1});
  ASSERT_EQ(list.FetchFlags(key.get(), nullptr, nullptr), S_OK);
  ASSERT_TRUE(Heard(4));
  EXPECT_EQ(log_[3].result, kResultRefusedByServer);
  EXPECT_EQ(log_[3].data->GetCount(), 0u);
}

TEST_F(UserFlagTest, TheLevelOfAnotherUserComesAsItsFlagValue) {
  // Stores the flag under another user's number, so the test passes only if the request asks for
  // the user it was given.
  Exec("INSERT INTO user_flags (uin, flag_id, value) VALUES (10002, ?1, 7)", {CsFlags::kLevelFlag});
  Cs0x109::CCsJob level(nullptr);
  auto key = Sink();
  ASSERT_EQ(level.SendSubCmd0x109(10002, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(log_[0].data->Value(SubKey::kUin), 10002u);
  ComPtr<IMVArray> values;
  ASSERT_TRUE(log_[0].data->Get(SubKey::kResultData, &values));
  ASSERT_EQ(values->GetCount(), 1u);
  ComPtr<IMVData> value;
  values->GetAt(0, &value);
  EXPECT_EQ(value->Value(CsFlags::kFlagValue), 7);
  // The record holds a value without a flag id, the layout that the codec test below expects for
  // result type 2.
  EXPECT_FALSE(value->HasField(CsFlags::kFlagId.name));
}

// The record layout follows the reply's result type; an unknown type breaks the reply there.
TEST(UserFlagCodec, RecordsFollowTheResultType) {
  // One reply per result type: the bytes of its record, the fields that must come out of them, and
  // whether decoding must fail.
  struct Case {
    BYTE type;
    std::vector<BYTE> entry;
    bool has_id, has_value, broken;
  };
  // Type 1 has an id, type 2 a value, type 3 the id followed by the value. Type 4 reuses the bytes
  // of type 2, so only the type number can cause its failure.
  const Case cases[] = {
      {1, {0, 0, 0x28, 3}, true, false, false},
      {2, {5}, false, true, false},
      {3, {0, 0, 0x28, 3, 5}, true, true, false},
      {4, {5}, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    MVBuffer reply = {0x01, 0x09, 0,    1, 1, 0,    0, 0, 0, 0, 0,      0, 0, 0,
                      0,    0x27, 0x12, 0, 0, 0x28, 3, 0, 0, 0, c.type, 0, 1};
    // The part before the record is the same for the four cases apart from the type byte, so
    // differences in the outcome come from the type and its record.
    reply.insert(reply.end(), c.entry.begin(), c.entry.end());
    ComPtr<Cs0x109::CCsCodec> codec = com::Make<Cs0x109::CCsCodec>();
    ComPtr<IMVData> decoded;
    const HRESULT hr = codec->DecodeBuffer(reply.data(), reply.size(), decoded.Put(), nullptr);
    EXPECT_EQ(FAILED(hr), c.broken);
    // Checked for the broken reply too: a failed decode still hands over the fields that were read
    // before the break.
    EXPECT_EQ(decoded->Value(SubKey::kUin), 10002u);
    ComPtr<IMVArray> records;
    if (c.broken) {
      // The codec names the field at which it stopped. The record array is not set at all, so a
      // caller cannot take it for an empty result.
      EXPECT_EQ(codec->BrokenKey(), u"dwResultType");
      EXPECT_FALSE(decoded->Get(SubKey::kResultData, &records));
      continue;
    }
    ASSERT_TRUE(decoded->Get(SubKey::kResultData, &records));
    ComPtr<IMVData> record;
    ASSERT_TRUE(records->GetAt(0, &record));
    EXPECT_EQ(record->HasField(CsFlags::kFlagId.name), c.has_id);
    EXPECT_EQ(record->HasField(CsFlags::kFlagValue.name), c.has_value);
  }
}

// The twin's records hold a one-byte value and three dwords.
TEST(UserFlagCodec, TheExtendedReplyReadsItsValueAsOneByte) {
  const MVBuffer reply = {0, 0, 0, 1, 1, 0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0x27, 0x12, 0, 0, 0,
                          3, 0, 1, 0, 0, 0x28, 3, 9, 0, 0, 0, 4, 0, 0, 0, 5,    0,    0, 0, 6};
  ComPtr<Cs0x109Ext::CCsCodec> codec = com::Make<Cs0x109Ext::CCsCodec>();
  ComPtr<IMVData> decoded;
  ASSERT_EQ(codec->DecodeBuffer(reply.data(), reply.size(), decoded.Put(), nullptr), S_OK);
  ComPtr<IMVArray> records;
  ASSERT_TRUE(decoded->Get(SubKey::kResultData, &records));
  ComPtr<IMVData> record;
  ASSERT_TRUE(records->GetAt(0, &record));
  // The fields of the record hold different numbers, so a wrong width shows: reading this value as
  // more than one byte would shift the dwords after it.
  EXPECT_EQ(record->Value(CsFlags::kExtFlagValue), 9);
  EXPECT_EQ(record->Value(CsFlags::kCurValue), 4u);
  EXPECT_EQ(record->Value(CsFlags::kValue2), 6u);
}

}  // namespace
}  // namespace subcmd_test

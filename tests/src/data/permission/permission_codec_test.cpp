// The permission codec's bytes both ways: headers with and without a scene, the
// query and set bodies, and replies whose items are empty or of unknown types.

#include "data/permission/permission_codec.h"

#include <gtest/gtest.h>

#include "core/api/scene_data.h"
#include "data/permission/permission_keys.h"
#include "net/api/cmd_data.h"

namespace {

MVBuffer Hex(std::string_view hex) {
  MVBuffer out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    while (hex[i] == ' ') ++i;
    out.push_back(static_cast<BYTE>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

ComPtr<IMVData> Request(WORD sub, IMVData* scene = nullptr) {
  ComPtr<IMVData> request;
  EXPECT_TRUE(Util::SkribCommon::CreateCmdData(kCsCmdMicroblog, sub, request.Put(), scene));
  return request;
}

MVBuffer Code(IMVData* request) {
  ComPtr<ICmdCodec> codec;
  EXPECT_EQ(CSkribPermissionCodec::Create(codec.Put()), S_OK);
  MVBuffer out;
  EXPECT_EQ(codec->CodeMVData(request, &out), S_OK);
  return out;
}

ComPtr<IMVData> Decode(WORD sub, std::string_view body_hex) {
  MVBuffer bytes = Hex(body_hex);
  MVBuffer head{static_cast<BYTE>(sub >> 8), static_cast<BYTE>(sub), 0, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  bytes.insert(bytes.begin(), head.begin(), head.end());
  ComPtr<ICmdCodec> codec;
  CSkribPermissionCodec::Create(codec.Put());
  ComPtr<IMVData> reply;
  codec->DecodeBuffer(bytes.data(), bytes.size(), reply.Put(), nullptr);
  return reply;
}

ComPtr<IMVArray> Array(std::initializer_list<DWORD> values, MV_DATA_TYPE type) {
  ComPtr<IMVArray> array = Util::Data::CreateMVArray();
  for (DWORD v : values) array->AppendValue({.type = type, .bits = v});
  return array;
}

TEST(PermissionCodecTest, AQueryOfMaskSevenForTheOwnUin) {
  ComPtr<IMVData> request = Request(kSubCmdPermissionQuery);
  request->Set(PermKey::kUins, Array({10001}, MVT_DWORD));
  request->Set(PermKey::kMaskTypes, Array({1, 2, 4}, MVT_WORD));
  request->Set(PermKey::kReserved8, MVBuffer(8));
  request->Set(CmdKey::kCookie, DWORD{7});
  request->Set(PermKey::kIsUpdateSelf, true);
  EXPECT_EQ(Code(request.get()), Hex("f7e8 0001 01 000000000000 00"
                                     "0003 0001 0002 0004 0001 00002711 0000000000000000"));
}

TEST(PermissionCodecTest, ASetOfOnePrivateBitAndTheSceneBlockWhenTheSceneIsOfItsKind) {
  ComPtr<IMVData> scene = Util::Data::CreateMVData();
  scene->Set(SceneKey::kFieldType, kSceneFieldType);
  scene->Set(SceneKey::kPubFrom, DWORD{0x01020304});
  scene->Set(SceneKey::kLuerId, WORD{0x0506});
  ComPtr<IMVData> request = Request(kSubCmdPermissionSet, scene.get());
  request->Set(PermKey::kUin, DWORD{10001});
  request->Set(PermKey::kPermissionType, BYTE{4});
  ComPtr<IMVArray> entries = Util::Data::CreateMVArray();
  ComPtr<IMVData> entry = Util::Data::CreateMVData();
  entry->Set(PermKey::kPermissionIndex, WORD{7});
  entry->Set(PermKey::kOperateType, BYTE{0});
  entries->Append(entry);
  request->Set(PermKey::kPermissionInfo, entries);
  EXPECT_EQ(Code(request.get()), Hex("f763 0001 01 000000000000 0a"
                                     "0012 10 10 01020304 0506 00000000 000000000000"
                                     "00002711 04 0001 0007 00 0000000000000000"));

  scene->Set(SceneKey::kFieldType, BYTE{3});
  request = Request(kSubCmdPermissionSet, scene.get());
  EXPECT_EQ(Code(request.get()).size(), 12u + 4 + 1 + 2 + 8) << "another scene kind: the 12-byte header";
}

TEST(PermissionCodecTest, QueryRepliesKeepWhatTheirItemsCarry) {
  ComPtr<IMVData> none = Decode(kSubCmdPermissionQuery, "00 0000");
  EXPECT_FALSE(none->HasField(PermKey::kUpdateList.name));

  // uin 1: an empty private item; uin 2: an unknown item of 3 bytes, then gray and personal.
  ComPtr<IMVData> reply = Decode(kSubCmdPermissionQuery,
                                 "00 0002"
                                 "00000001 0001 0004 0000"
                                 "00000002 0003 0009 0003 aabbcc 0001 0001 03 0002 0004 00000012");
  ComPtr<IMVArray> list;
  ASSERT_TRUE(reply->Get(PermKey::kUpdateList, &list));
  ASSERT_EQ(list->GetCount(), 2u);
  ComPtr<IMVData> first, second;
  list->GetAt(0, &first);
  list->GetAt(1, &second);
  EXPECT_EQ(first->GetCount(), 1u) << "only dwUin";
  EXPECT_EQ(second->Value(PermKey::kGrayValue), 3);
  EXPECT_EQ(second->Value(PermKey::kPersonalValue), 0x12u);
  EXPECT_FALSE(second->HasField(PermKey::kPrivateValue.name));

  ComPtr<IMVData> failed = Decode(kSubCmdPermissionQuery, "01 0002 00000001");
  EXPECT_EQ(failed->Value(CmdKey::kResult), 1);
  EXPECT_FALSE(failed->HasField(PermKey::kTotalUinNum.name));
  EXPECT_EQ(Decode(kSubCmdPermissionSet, "00")->Value(CmdKey::kResult, BYTE{9}), 0);
}

}  // namespace

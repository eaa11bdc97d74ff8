#include "net/api/sk_cmd_codec_base.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/api/scene_data.h"
#include "net/api/cmd_data.h"

namespace {

constexpr Key<DWORD> kValue{u"dwValue"};
constexpr Key<std::u16string> kText{u"strText"};
constexpr Key<MVBuffer> kBytes{u"bufBytes"};
constexpr Key<WORD> kWord{u"wWord"};

/// A codec whose body is what the test says.
class CTestCodec final : public CSKCmdCodecBase {
 public:
  std::function<void(CTestCodec&)> body = [](CTestCodec& c) { c.CodeNumber(kValue.name, MVT_DWORD); };
  std::function<void(CTestCodec&)> reply = [](CTestCodec& c) { c.DecodeNumber(CmdKey::kResult.name, MVT_BYTE); };

  using CSKCmdCodecBase::CodeNumber;
  using CSKCmdCodecBase::CodeUserIdData;
  using CSKCmdCodecBase::DecodeNumber;
  using CSKCmdCodecBase::DecodeRecord;
  using CSKCmdCodecBase::DecodeTLVBufferEx;
  using CSKCmdCodecBase::DecodeTLVNumber;
  using CSKCmdCodecBase::DecodeTLVStringEx;
  using CSKCmdCodecBase::GetTLVPack;
  using CSKCmdCodecBase::GetTLVType;

 protected:
  void CodeBody() override { body(*this); }
  void DecodeBody(IMVData*) override { reply(*this); }
};

ComPtr<IMVData> Request(IMVData* scene) {
  ComPtr<IMVData> r;
  EXPECT_TRUE(SKNetwork::API::CreateCmdData(0x165, 0x1234, r.Put(), scene));
  r->Set(kValue, DWORD{0xA1B2C3D4});
  return r;
}

MVBuffer Code(IMVData* request, const std::function<void(CTestCodec&)>& body = {}) {
  auto codec = com::Make<CTestCodec>();
  if (body) codec->body = body;
  MVBuffer out;
  EXPECT_EQ(codec->CodeMVData(request, &out), S_OK)
      << std::string(codec->BrokenKey().begin(), codec->BrokenKey().end());
  return out;
}

TEST(SKCmdCodecBase, AScenelessRequestHasA12ByteHeader) {
  EXPECT_EQ(Code(Request(nullptr).get()),
            (MVBuffer{0x12, 0x34, 0x00, 0x01, 0x01, 0x00, 0x00, 0, 0, 0, 0, 0x00, 0xA1, 0xB2, 0xC3, 0xD4}));
}

TEST(SKCmdCodecBase, ASceneOfTheHeadersKindAdds20Bytes) {
  ComPtr<IMVData> scene = Util::Data::CreateMVData();
  scene->Set(SceneKey::kFieldType, kSceneFieldType);
  scene->Set(SceneKey::kPubFrom, DWORD{50002646});  // 0x02FAFAD6
  scene->Set(SceneKey::kLuerId, WORD{40001});       // 0x9C41; no fake app id: zeros
  MVBuffer bytes = Code(Request(scene.get()).get());
  ASSERT_EQ(bytes.size(), 36u);
  EXPECT_EQ(bytes[11], kExtFlagScene);
  EXPECT_EQ(MVBuffer(bytes.begin() + 12, bytes.begin() + 32),
            (MVBuffer{0x00, 0x12, 0x10, 0x10, 0x02, 0xFA, 0xFA, 0xD6, 0x9C, 0x41, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  // Another kind of scene travels in the record only.
  scene->Set(SceneKey::kFieldType, BYTE{0x11});
  EXPECT_EQ(Code(Request(scene.get()).get()).size(), 16u);
}

TEST(SKCmdCodecBase, TheUserIdBlockByUinOrAccount) {
  ComPtr<IMVData> r = Request(nullptr);
  r->Set(CmdKey::kUserIdType, kUserIdByUin);
  r->Set(CmdKey::kUin, DWORD{10001});
  auto user_id = [](CTestCodec& c) { c.CodeUserIdData(); };
  MVBuffer bytes = Code(r.get(), user_id);
  EXPECT_EQ(MVBuffer(bytes.begin() + 12, bytes.end()), (MVBuffer{0x01, 0x04, 0x00, 0x00, 0x27, 0x11, 0, 0, 0, 0}));

  r->Set(CmdKey::kUserIdType, kUserIdByAccount);
  r->Set(CmdKey::kAccountId, std::u16string(u"zé"));
  bytes = Code(r.get(), user_id);
  EXPECT_EQ(MVBuffer(bytes.begin() + 12, bytes.end()), (MVBuffer{0x02, 0x03, 'z', 0xC3, 0xA9, 0, 0, 0, 0}));

  struct Bad {
    BYTE type;
    std::u16string drop;
    std::u16string broken_at;
  };
  for (const Bad& bad : {Bad{3, u"", u"cUserIDType"}, Bad{kUserIdByUin, u"dwUin", u"dwUin"},
                         Bad{kUserIdByAccount, u"strAccountID", u"strAccountID"}}) {
    ComPtr<IMVData> b = Request(nullptr);
    b->Set(CmdKey::kUserIdType, bad.type);
    b->Set(CmdKey::kUin, DWORD{1});
    b->Set(CmdKey::kAccountId, std::u16string(u"a"));
    if (!bad.drop.empty()) b->Remove(bad.drop);
    auto codec = com::Make<CTestCodec>();
    codec->body = user_id;
    MVBuffer out;
    EXPECT_EQ(codec->CodeMVData(b.get(), &out), CODEC_E_BROKEN);
    EXPECT_EQ(codec->BrokenKey(), bad.broken_at);
  }
}

ComPtr<IMVData> Decode(const MVBuffer& body, const std::function<void(CTestCodec&)>& reply, HRESULT* hr,
                       std::u16string* broken = nullptr) {
  MVBuffer bytes = {0x12, 0x34, 0x00, 0x01, 0x01, 1, 2, 3, 4, 5, 6, 7};
  bytes.insert(bytes.end(), body.begin(), body.end());
  auto codec = com::Make<CTestCodec>();
  codec->reply = reply;
  ComPtr<IMVData> out;
  *hr = codec->DecodeBuffer(bytes.data(), bytes.size(), out.Put(), nullptr);
  if (broken) *broken = codec->BrokenKey();
  return out;
}

TEST(SKCmdCodecBase, TheReplyHeaderAndTlvFields) {
  HRESULT hr = S_OK;
  std::u16string broken;
  ComPtr<IMVData> reply = Decode(
      {0x00, 0x00, 0x02, 'h', 'i', 0x00, 0x00, 0x02, 0xAB, 0xCD},
      [](CTestCodec& c) {
        c.DecodeNumber(CmdKey::kResult.name, MVT_BYTE);
        c.DecodeTLVStringEx(c.DecodeRecord(), kText.name, MVCOMMPACK_WORD);
        c.DecodeTLVBufferEx(c.DecodeRecord(), kBytes.name, MVCOMMPACK_WORD);
        c.DecodeTLVNumber(kWord.name, MVT_WORD, MVCOMMPACK_BYTE);
      },
      &hr);
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(reply->Value(CmdKey::kSubCmd), 0x1234);
  EXPECT_EQ(reply->Value(CmdKey::kHeadExtBuf), (MVBuffer{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(reply->Value(CmdKey::kResult, BYTE{0xEE}), 0);
  EXPECT_EQ(reply->Value(kText), u"hi");
  EXPECT_TRUE(reply->HasField(kBytes.name, MVT_BUFFER));
  EXPECT_TRUE(reply->Value(kBytes).empty());
  EXPECT_EQ(reply->Value(kWord), 0xABCD);

  // A text that runs past the end marks its key; what came before stays.
  reply = Decode(
      {0x00, 0x00, 0x09, 'h'},
      [](CTestCodec& c) {
        c.DecodeNumber(CmdKey::kResult.name, MVT_BYTE);
        c.DecodeTLVStringEx(c.DecodeRecord(), kText.name, MVCOMMPACK_WORD);
      },
      &hr, &broken);
  EXPECT_EQ(hr, CODEC_E_BROKEN);
  EXPECT_EQ(broken, u"strText");
  EXPECT_EQ(reply->Value(CmdKey::kResult, BYTE{0xEE}), 0);
  EXPECT_FALSE(reply->HasField(kText.name));
}

TEST(SKCmdCodecBase, TlvWidthsAndNestedPackets) {
  HRESULT hr = S_OK;
  DWORD type = 0, length = 0, inner = 0;
  BOOL bad_width = TRUE, nested = FALSE;
  Decode(
      {0x00, 0x07, 0x00, 0x00, 0x00, 0x04, 0xDE, 0xAD, 0xBE, 0xEF},
      [&](CTestCodec& c) {
        bad_width = c.GetTLVType(static_cast<MVCommPackDataType>(4), &type);
        c.GetTLVType(MVCOMMPACK_WORD, &type);
        CMVCommPack packet;
        nested = c.GetTLVPack(&packet, MVCOMMPACK_DWORD) && packet.GetDWord(&inner);
        length = static_cast<DWORD>(packet.Size());
      },
      &hr);
  EXPECT_FALSE(bad_width);
  EXPECT_EQ(type, 7u);
  EXPECT_TRUE(nested);
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(inner, 0xDEADBEEFu);
}

}  // namespace

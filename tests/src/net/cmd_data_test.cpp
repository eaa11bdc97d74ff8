/*
 * Checks the four functions that build the request record for a command. They write the same
 * leading fields and then differ in their reserve fields and in how they treat a scene. A table of
 * cases runs the builders through one common signature and compares key order, buffer sizes and
 * values. The remaining tests cover a null out pointer, the sequence of callback keys, and a hook
 * registered with the host that is shown the finished records.
 */
#include "net/api/cmd_data.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/api/scene_data.h"
#include "net/api/cmd_data_hook.h"
#include "support/test_world.h"
#include "zimo/core/host_core.h"

namespace {

constexpr WORD kCommand = 0x165;
constexpr WORD kSub = 0x1070;
// Serves as the default when the flag is read, so it must differ from 0 and 10, the values the
// builders write.
constexpr BYTE kAbsent = 0xEE;

// The field type decides the outcome for the plain form: 0x10 gets the scene attached to the
// record, 0x11 does not.
ComPtr<IMVData> Scene(BYTE field_type) {
  ComPtr<IMVData> scene = Util::Data::CreateMVData();
  scene->Set(SceneKey::kFieldType, field_type);
  scene->Set(SceneKey::kPubFrom, DWORD{50002646});
  return scene;
}

/// The keys of a record in order, with the reserve buffers' sizes.
std::vector<std::u16string> Layout(IMVData* record) {
  std::vector<std::u16string> out;
  for (DWORD i = 0; i < record->GetCount(); ++i) {
    std::u16string key;
    const MVValue* v = nullptr;
    record->GetAt(i, &key, &v);
    // The size is written as a single character, which reads as a digit only for sizes 0 to 9: a
    // buffer of 7 bytes gives "[7]".
    if (v->type == MVT_BUFFER) key += u"[" + std::u16string(1, static_cast<char16_t>(u'0' + v->buf.size())) + u"]";
    out.push_back(key);
  }
  return out;
}

struct Form {
  const char* name;
  // Brings builders with different parameter lists to one shape, so that a single loop can run
  // them.
  std::function<BOOL(IMVData** out, IMVData* scene)> build;
  BYTE scene_type;  // 0: no scene
  std::vector<std::u16string> layout;
  BYTE ext_flag;  // kAbsent: no flag
  bool scene_attached;
};

TEST(CmdData, EachFormWritesItsHeaderFieldsInOrder) {
  using namespace SKNetwork::API;
  const auto skrib = [](IMVData** out, IMVData* s) { return Util::SkribCommon::CreateCmdData(kCommand, kSub, out, s); };
  const auto api = [](IMVData** out, IMVData* s) { return CreateCmdData(kCommand, kSub, out, s); };
  const auto api_ex = [](IMVData** out, IMVData* s) { return CreateCmdDataEx(kCommand, kSub, 7, out, s); };
  // The leading colons pick the global function, which takes its extra number after the out
  // pointer. The function of the same name in the API namespace takes it before.
  const auto ids = [](IMVData** out, IMVData* s) { return ::CreateCmdDataEx(kCommand, kSub, out, 3, s); };
  // The colon in the first entry is part of the key's own name; Layout does not add it.
  const std::vector<std::u16string> head = {u"wCsCmdNo:", u"wSubCmd", u"wSubCmdVer", u"cFrom"};
  auto with = [&](std::vector<std::u16string> rest) {
    std::vector<std::u16string> all = head;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
  };
  // The flag is 10 where the scene is attached and 0 where it is not; the plain form without a
  // scene writes no flag. With a scene, the plain form splits its 7 reserve bytes into 2 plain
  // bytes, 4 extension bytes and the one-byte flag, so the total stays the same.
  const Form forms[] = {
      {"plain, no scene", skrib, 0, with({u"bufReserve[7]"}), kAbsent, false},
      {"plain, carried scene", skrib, 0x10, with({u"bufReserve[2]", u"bufHeadExt[4]", u"cExtFlag", u"pDataScene"}), 10,
       true},
      {"plain, other scene", skrib, 0x11, with({u"bufReserve[2]", u"bufHeadExt[4]", u"cExtFlag"}), 0, false},
      {"api, no scene", api, 0, with({u"cHeadExt", u"cFetchID", u"bufHeadExt[4]", u"cExtFlag"}), 0, false},
      {"api ex, other scene", api_ex, 0x11,
       with({u"cHeadExt", u"cFetchID", u"bufHeadExt[4]", u"cExtFlag", u"pDataScene"}), 10, true},
      {"id managers, scene", ids, 0x10,
       with({u"cServerReserve", u"cQueryIdStatus", u"bufHeadExt[4]", u"cExtFlag", u"pDataScene"}), 10, true},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    ComPtr<IMVData> scene = f.scene_type ? Scene(f.scene_type) : nullptr;
    ComPtr<IMVData> record;
    ASSERT_TRUE(f.build(record.Put(), scene.get()));
    EXPECT_EQ(Layout(record.get()), f.layout);
    EXPECT_EQ(record->Value(kCsCmdNo), kCommand);
    EXPECT_EQ(record->Value(CmdKey::kSubCmd), kSub);
    EXPECT_EQ(record->Value(CmdKey::kSubCmdVer), 1);
    EXPECT_EQ(record->Value(CmdKey::kFrom), 1);
    // Passing kAbsent as the default tells a missing flag from one that was written as 0.
    EXPECT_EQ(record->Value(CmdKey::kExtFlag, kAbsent), f.ext_flag);
    // Compares pointers: the record must carry the very scene object that was passed in, not a
    // copy of it.
    EXPECT_EQ(record->Value(CmdKey::kDataScene).get(), f.scene_attached ? scene.get() : nullptr);
    // Reserved bytes go out as zeros.
    MVBuffer head_ext(1, 0xEE);
    // The plain form without a scene has no such buffer and skips the check. The odd starting
    // content keeps an untouched buffer from passing as four zeros.
    if (record->Get(CmdKey::kHeadExtBuf, &head_ext)) {
      EXPECT_EQ(head_ext, MVBuffer(4, 0));
    }
  }
  ComPtr<IMVData> record;
  ASSERT_TRUE(SKNetwork::API::CreateCmdDataEx(kCommand, kSub, 7, record.Put(), nullptr));
  // The table compares only the keys of these fields, so the values passed as extra arguments are
  // checked here.
  EXPECT_EQ(record->Value(CmdKey::kFetchId), 7);
  ASSERT_TRUE(::CreateCmdDataEx(kCommand, kSub, record.Put(), 3, nullptr));
  EXPECT_EQ(record->Value(CmdKey::kQueryIdStatus), 3);
}

TEST(CmdData, ANullOutPointerBuildsNothing) {
  EXPECT_FALSE(SKNetwork::API::CreateCmdData(kCommand, kSub, nullptr, nullptr));
  EXPECT_FALSE(SKNetwork::API::CreateCmdDataEx(kCommand, kSub, 0, nullptr, nullptr));
  EXPECT_FALSE(Util::SkribCommon::CreateCmdData(kCommand, kSub, nullptr, nullptr));
  EXPECT_FALSE(::CreateCmdDataEx(kCommand, kSub, nullptr, 0, nullptr));
}

TEST(CmdData, CallbackKeysAreNeverZeroNorRepeated) {
  const DWORD a = SKNetwork::API::GetNewCallbackKey();
  const DWORD b = SKNetwork::API::GetNewCallbackKey();
  EXPECT_NE(a, 0u);
  // Holds as long as the counter does not wrap between the two calls.
  EXPECT_GT(b, a);
  EXPECT_EQ(net::detail::NextCallbackKey(0), 1u);
  EXPECT_EQ(net::detail::NextCallbackKey(0xFFFFFFFEu), 0xFFFFFFFFu);
  // After the highest value the sequence goes on with 1 and skips 0, so 0 stays free to mean that
  // there is no key.
  EXPECT_EQ(net::detail::NextCallbackKey(0xFFFFFFFFu), 1u);
}

class CHook final : public com::Object<ICmdDataHook> {
 public:
  HRESULT OnCmdData(IMVData* request) override {
    seen.push_back(request->Value(CmdKey::kSubCmd));
    // The failure code shows that a hook cannot stop a builder: the calls in the test below must
    // still return true.
    return E_FAIL;  // ignored
  }
  std::vector<WORD> seen;
};

TEST(CmdData, TheRequestHookSeesEveryFinishedRecord) {
  // The host is not started yet, because the hook has to be registered through the core-ready
  // callback, which must be set before StartHost.
  support::TestWorld world({.with_server = false, .start = false});
  auto hook = com::Make<CHook>();
  world.host().SetOnCoreReady([&](zimo::CHostCore& core) {
    // The lambda holds its own reference to the hook and hands out the same object each time, so
    // the sub-commands of all three builders end up in one list.
    core.AddHostClass(ICmdDataHook::kIid, [hook](REFIID iid, void** out) { return hook->QueryInterface(iid, out); });
  });
  world.StartHost();
  ComPtr<IMVData> record;
  ASSERT_TRUE(SKNetwork::API::CreateCmdData(kCommand, 2, record.Put(), nullptr));
  ASSERT_TRUE(Util::SkribCommon::CreateCmdData(kCommand, 3, record.Put(), nullptr));
  ASSERT_TRUE(::CreateCmdDataEx(kCommand, 4, record.Put(), 0, nullptr));
  EXPECT_EQ(hook->seen, (std::vector<WORD>{2, 3, 4}));
}

}  // namespace

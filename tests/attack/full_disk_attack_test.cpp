// The store when the machine fails it rather than its bytes: another process fills the disk, or the file system is
// read-only. The server does not start, says why, and leaves the store as it was: once the machine serves it again
// the server starts on it with everything it held.

#include "attack_peer.h"
#include "support/own_file_system.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace attack {
namespace {

namespace fs = std::filesystem;

constexpr uint8_t kResultOk = 0;
constexpr int kFileSystemMb = 32;

Bytes FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A publish of `text` by Ann; the id it was given, 0 when refused.
uint64_t Publish(RawConnection& ann, const Bytes& text) {
  ann.Request(kMicroblogCommand, kAnn,
              Body()
                  .Raw(RequestHeader(0xf7a0))
                  .U8(0)
                  .U16(0)
                  .U16(0)
                  .U32(0)
                  .U16(0)
                  .U32(31)
                  .U16(2)
                  .U16(2)
                  .Text16(Bytes("\x01\x00\x01\x00", 4))
                  .U16(20001)
                  .Text16(text));
  const std::optional<cs::Frame> reply = ann.NextReply();
  // The header, u8 result, u32 sequence, u32 0, u64 id.
  if (!reply || reply->body.size() < kReplyHeaderBytes + 17 || reply->body[kReplyHeaderBytes] != kResultOk) return 0;
  uint64_t id = 0;
  for (size_t i = 0; i < 8; ++i) id = id << 8 | reply->body[kReplyHeaderBytes + 9 + i];
  return id;
}

// Whether Ann still reads her message of `id` with `text`.
bool Reads(RawConnection& ann, uint64_t id, const Bytes& text) {
  ann.Request(kMicroblogCommand, kAnn, Body().Raw(RequestHeader(0xf102)).U16(0).U16(1).U64(id).U16(0).U16(0));
  const std::optional<cs::Frame> reply = ann.NextReply();
  return reply && Bytes(reply->body.begin(), reply->body.end()).find(text) != Bytes::npos;
}

class FullDiskAttack : public ::testing::Test {
 protected:
  FullDiskAttack() {
    std::string made = (fs::temp_directory_path() / "skrib-full-XXXXXX").string();
    if (mkdtemp(made.data())) folder_ = made;
  }
  ~FullDiskAttack() override {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }

  fs::path folder_;
};

TEST_F(FullDiskAttack, AStoreTheMachineCannotServeIsLeftAsItIsAndTheStartSaysWhy) {
  ASSERT_FALSE(folder_.empty());
  const fs::path store = folder_ / "server.db";
  const std::vector<support::DiskFailure> cases = support::DiskFailures(folder_.string());
  const std::string said = support::InOwnFileSystem(folder_.string(), kFileSystemMb, [&]() -> std::string {
    const Bytes text = "kept whatever the disk";
    uint64_t id = 0;
    {
      ServerProcess server({"--db", store.string()});
      if (!server.started()) return "the first start failed: " + server.Errors();
      RawConnection ann(server.port());
      const Bytes secret = FileBytes(folder_ / "server.secret");
      if (ann.SignIn(kAnn, secret.substr(0, secret.find('\n'))) != kResultOk) return "no sign-in";
      id = Publish(ann, text);
      if (id == 0) return "the publish was refused";
      if (!server.Stop()) return "the first run did not end cleanly";
    }
    std::string wrong;
    for (const auto& c : cases) {
      const Bytes before = FileBytes(store);
      if (!c.fail()) return std::string("cannot make ") + c.what;
      {
        ServerProcess server({"--db", store.string()});
        const std::string errors = server.Errors();
        if (server.started()) wrong += std::string("started on ") + c.what + "; ";
        if (errors.find(store.string()) == std::string::npos || !support::SaysOneOf(errors, c.reasons) ||
            errors.find("left as it is") == std::string::npos) {
          wrong += std::string("on ") + c.what + " the start said: " + errors + "; ";
        }
      }
      for (const auto& entry : fs::directory_iterator(folder_)) {
        if (entry.path().filename().string().find("damaged") != std::string::npos)
          wrong += std::string("set aside on ") + c.what + ": " + entry.path().string() + "; ";
      }
      if (FileBytes(store) != before) wrong += std::string("the store changed on ") + c.what + "; ";
      if (!c.mend()) return std::string("cannot mend ") + c.what;
      ServerProcess server({"--db", store.string()});
      if (!server.started()) return wrong + "no start once " + c.what + " was mended: " + server.Errors();
      RawConnection ann(server.port());
      const Bytes secret = FileBytes(folder_ / "server.secret");
      if (ann.SignIn(kAnn, secret.substr(0, secret.find('\n'))) != kResultOk || !Reads(ann, id, text))
        wrong += std::string("the message is gone after ") + c.what + "; ";
    }
    return wrong;
  });
  EXPECT_EQ(said, "");
}

}  // namespace
}  // namespace attack

// The picture server's reply as the upload reads it from its download file, and the
// head picture server's as the head upload does: a readable one gives a record,
// and the file is gone afterwards whatever it held.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_targets.h"
#include "media/upload/image_upload.h"
#include "platform/corekit/convert.h"
#include "platform/os/file_roots.h"
#include "social/heads/head_uploader.h"

namespace fuzz {
namespace {

// The download lands under the host's temporary root, as a real one does.
struct ReplyFile {
  std::string real;
  CMVStringW host;
};

const ReplyFile& Reply() {
  static const ReplyFile file = [] {
    const char* dir = std::getenv("TMPDIR");
    const std::string folder = dir && *dir ? dir : "/tmp";
    FS::SetRootFolder(u"GlobalSysTemp:", Util::Convert::Utf8ToWS(folder).c_str());
    const std::string name = "skrib-upload-reply-" + std::to_string(getpid()) + ".tmp";
    return ReplyFile{folder + "/" + name, CMVStringW(u"GlobalSysTemp:" + Util::Convert::Utf8ToWS(name))};
  }();
  return file;
}

void Write(const ReplyFile& file, const uint8_t* data, std::size_t size) {
  std::FILE* out = std::fopen(file.real.c_str(), "wb");
  Expect(out != nullptr, "the reply file can be written");
  if (size > 0) std::fwrite(data, 1, size, out);
  std::fclose(out);
}

}  // namespace

int UploadReply(const uint8_t* data, std::size_t size) {
  QuietLogs();
  const ReplyFile& file = Reply();
  Write(file, data, size);
  ComPtr<IMVData> reply;
  if (ParseUploadReplyFile(file.host, reply.Put())) {
    Expect(reply != nullptr, "a readable reply gives a record");
  }
  Expect(access(file.real.c_str(), F_OK) != 0, "the reply file is removed");
  std::string copy = file.real;
  copy.replace(copy.size() - 4, 4, ".txt");
  Expect(access(copy.c_str(), F_OK) != 0, "its copy is removed");

  // The head picture server answers in the same manner.
  Write(file, data, size);
  ComPtr<IMVData> head;
  if (heads::ReadHeadUploadReply(file.host, head.Put())) Expect(head != nullptr, "a readable reply gives a record");
  Expect(access(file.real.c_str(), F_OK) != 0, "the head reply file is removed");
  return 0;
}

}  // namespace fuzz

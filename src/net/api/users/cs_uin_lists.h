#pragma once
// Lists of uins: one class of famous users (0x282), and one page of the users that
// the user blocks (0xf709), which also goes to the host's block list.

#include "net/api/cs_job.h"
#include "net/api/cs_sub_job.h"
#include "net/api/sk_cmd_codec_base.h"
#include "net/api/sub_cmd_keys.h"

namespace Cs0x282 {

inline constexpr WORD kSubCmd = 0x282;
inline constexpr WORD kFamousCount = 60;

class CCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

class CCsJob final : public CSKCsSubJob<CCsCodec> {
 public:
  /// The famous users of `famous_class`: "arrResultData" of "dwUin".
  HRESULT SendSubCmd0x282(BYTE famous_class, IMVCallbackKey* callback, DWORD* cookie);
};

}  // namespace Cs0x282

namespace Cs0xf709 {

inline constexpr WORD kSubCmd = 0xf709;
/// The block-list page sorts the newest block first.
inline constexpr DWORD kSortNewest = 1;
inline constexpr Key<BOOL> kOver{u"bOver"};

class CCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

class CCsJob final : public CSKCsBatJobV {
 public:
  explicit CCsJob(IMVData* scene) { SetSceneData(scene); }
  /// One page from `start`: its uins in "arrUin" of the result record, also handed
  /// to the host's block list. An empty page ends like a refusal, with
  /// kResultRefusedByServer. The next page starts at start_index().
  HRESULT FetchUin(DWORD sort_type, DWORD start, WORD count, IMVCallbackKey* callback, DWORD* cookie);
  DWORD start_index() const { return start_; }

 protected:
  HRESULT GetCodec(ICmdCodec** out) override;
  HRESULT OnReply(BOOL* done, IMVData* reply, IMVData* request, LONG* result) override;

 private:
  HRESULT SendData(DWORD sort_type, IMVData* scene);

  DWORD start_ = 0;
  WORD count_ = 0;
};

}  // namespace Cs0xf709

#pragma once
// Counts per message (rebroadcasts, comments, reads, praise), taken from the
// message records that the plug-in stores. A host singleton (class id = interface
// id). UI thread only. Every getter fails with its outputs untouched for a message
// it has no counts of.

#include "platform/corekit/mv_data.h"

/// Count fields of a message record.
namespace MsgCountKey {
inline constexpr Key<DWORD> kTransfer{u"dwTransferCount"};
inline constexpr Key<DWORD> kComment{u"dwCommentCount"};
inline constexpr Key<DWORD> kPraise{u"dwPraiseCount"};
inline constexpr Key<DWORD> kRead{u"dwMsgReadCount"};
}  // namespace MsgCountKey

struct IMsgCountStore : IUnknown {
  static constexpr GUID kIid = "A71B92EF-0125-45DD-8396-AAA3433C64C3"_guid;

  virtual HRESULT GetTransferAndCommentCount(UINT64 id, DWORD* transfers, DWORD* comments) = 0;
  virtual HRESULT GetReadCount(UINT64 id, DWORD* reads) = 0;
  /// Rebroadcasts, comments and reads.
  virtual HRESULT GetAllCount(UINT64 id, DWORD* transfers, DWORD* comments, DWORD* reads) = 0;
  virtual HRESULT GetPraiseCount(UINT64 id, DWORD* praises) = 0;
  /// Takes the counts that each message record ("ddwTweetID") of `msgs` carries;
  /// a count a record lacks keeps its earlier value.
  virtual HRESULT UpdateCountInfo(IMVArray* msgs) = 0;

 protected:
  ~IMsgCountStore() = default;
};

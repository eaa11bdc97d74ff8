#pragma once
// The codec of the tag sub-commands: one user's tag ids, several users' tag ids,
// tag contents, the three changes of the own list, and the tag aggregate search.
// It maps request records to bodies and reply bodies to records by "wSubCmd";
// it knows nothing of cookies or callers. One codec per request; no state.

#include "net/api/sk_cmd_codec_base.h"

namespace TagSub {

inline constexpr WORD kUsersTagLists = 0x0102;
inline constexpr WORD kAdd = 0xf7c0;
inline constexpr WORD kAddById = 0xf7c1;
inline constexpr WORD kDelete = 0xf7c2;
inline constexpr WORD kTagList = 0xf7c3;
inline constexpr WORD kContents = 0xf7c4;
inline constexpr WORD kAggregateSearch = 0xf7cd;

}  // namespace TagSub

namespace TagKey {

inline constexpr Key<UINT64> kTagId{u"ddwTagID"};
inline constexpr Key<DWORD> kFromUin{u"dwFromUin"};
inline constexpr Key<DWORD> kToUin{u"dwToUin"};
inline constexpr Key<DWORD> kTagUin{u"dwTagUin"};
inline constexpr Key<DWORD> kSetTagListFlag{u"dwSetTagListFlag"};
inline constexpr Key<DWORD> kCategory{u"dwTagCategory"};
inline constexpr Key<DWORD> kFlag{u"dwTagFlag"};
inline constexpr Key<DWORD> kContainFlag{u"dwTagContainFlag"};
inline constexpr Key<BYTE> kStatus{u"cStatus"};
inline constexpr Key<DWORD> kRefCounter{u"dwRefCounter"};
inline constexpr Key<DWORD> kCreateTime{u"dwCreateTime"};
inline constexpr Key<DWORD> kLastAccessTime{u"dwLastAccessTime"};
inline constexpr Key<DWORD> kAddTime{u"dwAddTime"};
inline constexpr Key<std::u16string> kContent{u"strTagContent"};
inline constexpr Key<std::u16string> kDescription{u"strDecs"};
inline constexpr Key<std::u16string> kIconUrl{u"strIconUrl"};
inline constexpr Key<std::u16string> kJumpUrl{u"strJumpUrl"};
inline constexpr Key<MVBuffer> kReserved{u"bufReserved"};
inline constexpr Key<MVBuffer> kReserveTlv{u"bufReserveTlv"};
inline constexpr Key<MVBuffer> kReserveGetReceive{u"bufReserveGetReceive"};
inline constexpr Key<MVBuffer> kReserveAuto{u"bufReserveAuto"};
inline constexpr Key<MVBuffer> kReserve8{u"buf8"};
inline constexpr Key<WORD> kReserveWord{u"wbufResv"};
inline constexpr Key<WORD> kFromIndex{u"wFromIndex"};
inline constexpr Key<WORD> kCountPerUin{u"wCountPerUin"};
inline constexpr Key<BYTE> kDetailLevel{u"cDetailLevel"};
inline constexpr Key<BYTE> kIsOver{u"cIsOver"};
inline constexpr Key<ComPtr<IMVArray>> kListItems{u"arrTagListItem"};
inline constexpr Key<ComPtr<IMVArray>> kUins{u"arrUin"};
inline constexpr Key<ComPtr<IMVArray>> kUsers{u"arrUser"};
inline constexpr Key<ComPtr<IMVArray>> kTagInfo{u"arrTagInfo"};
inline constexpr Key<ComPtr<IMVArray>> kFieldIds{u"arrFieldId"};
inline constexpr Key<ComPtr<IMVArray>> kContents{u"arrTagContentInfo"};

}  // namespace TagKey

/// Bytes of the reserved runs that the senders put.
inline constexpr std::size_t kTagReserveBytes = 64;
inline constexpr std::size_t kTagBodyReserveBytes = 32;
inline constexpr std::size_t kTagListReserveBytes = 8;

/// Types of the TLVs of an added tag and of a tag content record.
inline constexpr WORD kTagTlvBody = 2;
inline constexpr WORD kTagTlvContent = 1;
inline constexpr WORD kTagTlvDescription = 101;
inline constexpr WORD kTagTlvIconUrl = 102;
inline constexpr WORD kTagTlvJumpUrl = 103;

class SKRIB_EXPORT TagCodec final : public CSKCmdCodecBase {
 public:
  /// A reply body that breaks off reaches the manager as its header and "cResult"
  /// 0xFF alone, so that the request takes its refusal path.
  HRESULT DecodeBuffer(const BYTE* data, std::size_t size, IMVData** reply, IMVData* request) override;

 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;

 private:
  void CodeAddedTag();
  void DecodeUsers();
  void DecodeContents();
  bool DecodeListItems(BYTE level, WORD count, IMVArray* into);
};

/// A new codec with one reference; E_FAIL (null out) when it cannot be made.
SKRIB_EXPORT HRESULT CreateTagCodec(ICmdCodec** out);

#pragma once
// The codec of the search sub-commands and of the user record service. It maps
// request records to bodies and reply bodies to records by "wSubCmd"; it knows
// nothing of jobs or callbacks. One codec per request; it keeps no state.

#include "net/api/sk_cmd_codec_base.h"

namespace SearchSub {

inline constexpr WORD kHotTopicCount = 0x0100;
inline constexpr WORD kUsers = 0xf712;
inline constexpr WORD kFullText = 0xf71d;
inline constexpr WORD kTopics = 0xf7ad;
inline constexpr WORD kSmartPrompt = 0xf7b3;
inline constexpr WORD kSchoolCompany = 0xf7ef;
inline constexpr WORD kRecordChange = 0xf7e4;
inline constexpr WORD kRecordSeq = 0xf7e5;
inline constexpr WORD kRecordFetch = 0xf7e6;
inline constexpr WORD kRecordQuery = 0xf7e9;

}  // namespace SearchSub

namespace SearchKey {

inline constexpr Key<std::u16string> kKeyword{u"wStrKeyWord"};
inline constexpr Key<DWORD> kNumPerPage{u"dwNumPerPage"};
inline constexpr Key<DWORD> kPageId{u"dwPageId"};
inline constexpr Key<DWORD> kTotal{u"dwSearchTotalNum"};
inline constexpr Key<ComPtr<IMVArray>> kMsgIds{u"arrSearchddwId"};
inline constexpr Key<ComPtr<IMVArray>> kUins{u"arrSearchUin"};
inline constexpr Key<ComPtr<IMVArray>> kOther{u"arrSearchOhter"};
inline constexpr Key<ComPtr<IMVArray>> kPrompts{u"arrstrSmartPrompt"};
inline constexpr Key<ComPtr<IMVArray>> kRelated{u"arrRelatedSearchList"};
inline constexpr Key<ComPtr<IMVArray>> kRecords{u"arrRecords"};
inline constexpr Key<std::u16string> kParticiple{u"strParticiple"};
inline constexpr Key<std::u16string> kQc{u"strQC"};
inline constexpr Key<UINT64> kTotalBeforeDup{u"ddwTotalNumBeforDup"};
inline constexpr Key<std::u16string> kError{u"strErrorMsg"};
inline constexpr Key<std::u16string> kErrorCode{u"cstErrorCode"};

}  // namespace SearchKey

/// Bytes of "bufReserveSearch" that the senders put, by sub-command family.
inline constexpr std::size_t kSearchReserveLong = 30;
inline constexpr std::size_t kSearchReserveShort = 32;

/// What the codecs of this area do with a reply body that breaks off: the record
/// keeps the header and gets "cResult" 0xFF alone, so that each job takes its
/// refusal path. `hr` is what the base's DecodeBuffer returned.
SKRIB_EXPORT HRESULT KeepBrokenReplyAsRefusal(HRESULT hr, IMVData* reply);

class SKRIB_EXPORT CSearchCodec final : public CSKCmdCodecBase {
 public:
  /// A reply body that breaks off still reaches the job: as a record that holds the
  /// header and "cResult" 0xFF alone, so that each job takes its refusal path.
  HRESULT DecodeBuffer(const BYTE* data, std::size_t size, IMVData** reply, IMVData* request) override;

 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;

 private:
  void DecodeFullTextExtensions();
  void DecodeUserExtensions();
};

/// A new codec with one reference; E_FAIL (null out) when it cannot be made.
SKRIB_EXPORT HRESULT CreateSearchCodec(ICmdCodec** out);

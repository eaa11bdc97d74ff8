#pragma once
// The base of the plug-in's sub-command codecs. It writes the common request
// header (12 bytes; 32 when the request carries a scene of the kind the header
// holds) and reads the 12-byte reply header; a derived codec writes and reads only
// its body, in CodeBody and DecodeBody. Texts are UTF-8 in every run.
//
//   class CCsCodec final : public CSKCmdCodecBase {
//     void CodeBody() override { Code(kRequestBody); }
//     void DecodeBody(IMVData*) override { Decode(kReplyBody); }
//   };

#include "core/api/export.h"
#include "platform/corekit/codec/cmd_codec_base.h"

/// Width of a TLV's type or length field: 1, 2 or 4 bytes.
enum MVCommPackDataType : BYTE {
  MVCOMMPACK_BYTE = 1,
  MVCOMMPACK_WORD = 2,
  MVCOMMPACK_DWORD = 3,
};

namespace CmdKey {

/// The user-id block: kind 1 by uin, kind 2 by account id.
inline constexpr Key<BYTE> kUserIdType{u"cUserIDType"};
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<std::u16string> kAccountId{u"strAccountID"};

}  // namespace CmdKey

inline constexpr BYTE kUserIdByUin = 1;
inline constexpr BYTE kUserIdByAccount = 2;

class SKRIB_EXPORT CSKCmdCodecBase : public CCmdCodecBase {
 protected:
  /// Writes the header, then CodeBody.
  void SetCodeStruct() override;
  /// The two header bytes after "cFrom": "cHeadExt" and "cFetchID" unless a codec's
  /// requests carry others there.
  virtual codec::Fields RequestHeadFlags() const;
  /// Reads the header, then DecodeBody.
  void SetDecodeStruct(IMVData* request) override;
  /// Writes the body of CodeRecord() into Pack().
  virtual void CodeBody() = 0;
  /// Reads the body from Pack() into DecodeRecord(); `request` is the record that was sent.
  virtual void DecodeBody(IMVData* request) = 0;

  // TLV fields of bodies. A read that does not fit, or an unknown width, marks the
  // run broken at the key and stops it.

  /// One number of `width` into `*out`; FALSE for another width or when the packet is exhausted.
  BOOL GetTLVType(MVCommPackDataType width, DWORD* out);
  BOOL GetTLVLength(MVCommPackDataType width, DWORD* out) { return GetTLVType(width, out); }
  /// A length field (not used), then a number of `type` into the reply under `key`.
  void DecodeTLVNumber(const char16_t* key, MV_DATA_TYPE type, MVCommPackDataType width);
  /// A length field, then that many bytes as a buffer or a text under `key`.
  void DecodeTLVBuffer(const char16_t* key, MVCommPackDataType width);
  void DecodeTLVString(const char16_t* key, MVCommPackDataType width);
  /// A number of `type` from `record` (never null) appended: 1, 2, 4 or 8 bytes by type.
  void CodeNumberEx(IMVDataRead* record, const char16_t* key, MV_DATA_TYPE type);
  /// The reverse, into `record`; nothing for a null record.
  void DecodeNumberEx(IMVData* record, const char16_t* key, MV_DATA_TYPE type);
  void DecodeTLVNumberEx(IMVData* record, const char16_t* key, MV_DATA_TYPE type, MVCommPackDataType width);
  /// A length field L, then L bytes as a buffer or UTF-8 text into `record` (empty for L 0).
  void DecodeTLVBufferEx(IMVData* record, const char16_t* key, MVCommPackDataType width);
  void DecodeTLVStringEx(IMVData* record, const char16_t* key, MVCommPackDataType width);
  /// A length field L, then L bytes handed to `packet` as its input, for nested
  /// TLVs. FALSE without marking the run.
  BOOL GetTLVPack(CMVCommPack* packet, MVCommPackDataType width);
  /// The user-id block from `record`, or from the request when null.
  void CodeUserIdData(IMVDataRead* record = nullptr);
  /// Leaves a decoded reply with its header fields and "cResult" kResultMissing
  /// alone: how a codec hands over a body that broke off as a refusal.
  static void KeepHeaderAsRefusal(IMVData* reply);

 private:
  bool TakeLength(MVCommPackDataType width, const char16_t* key, DWORD* length);
};

#pragma once
// The base of every command codec. A derived codec declares its request body in
// SetCodeStruct and its reply body in SetDecodeStruct, as tables of fields
// (codec_field.h), and reads or writes what a table cannot say by hand on the
// same packet (Pack()). The base runs both directions:
//
//   void SetDecodeStruct(IMVData* request) override {
//     EnableUnicodeString(TRUE);
//     if (!Decode(kReplyHead) || Decoded(kResult, BYTE{0xFF}) != 0) return;
//     Decode(kReplyBody);
//   }
//
// A field that cannot be written or read marks the run broken at its key (inside
// an array element, at the array's key) and stops it; a reply that breaks off
// keeps the fields read before the break. Writing, a missing field is zeros (or
// empty); a field of another type breaks.

#include <string>

#include "platform/com/object.h"
#include "platform/corekit/codec/cmd_codec.h"
#include "platform/corekit/codec/codec_field.h"
#include "platform/corekit/codec/mv_comm_pack.h"
#include "platform/corekit/export.h"

class COREKIT_EXPORT CCmdCodecBase : public com::Object<ICmdCodec> {
 public:
  HRESULT CodeMVData(IMVDataRead* request, MVBuffer* out) override;
  HRESULT DecodeBuffer(const BYTE* data, std::size_t size, IMVData** reply, IMVData* request) override;

  /// After a run: whether it broke, and at which key (empty for an unnamed field).
  bool IsBroken() const { return broken_; }
  const std::u16string& BrokenKey() const { return broken_key_; }

 protected:
  /// Writes the body of CodeRecord() into Pack().
  virtual void SetCodeStruct() = 0;
  /// Reads Pack() into DecodeRecord(); `request` is the record that was sent, or null.
  virtual void SetDecodeStruct(IMVData* request) = 0;

  /// TRUE: texts are UTF-8. FALSE (the default): one byte per UTF-16 unit up to
  /// 0xFF, '?' for the others. The setting stays for later runs.
  void EnableUnicodeString(BOOL on) { unicode_ = on != FALSE; }

  /// Writes `fields` from CodeRecord() (or `from`) into Pack() (or `to`).
  /// False once the run is broken.
  bool Code(codec::Fields fields) { return Code(fields, code_record_, pack_); }
  bool Code(codec::Fields fields, IMVDataRead* from, CMVCommPack& to);
  /// Reads `fields` from Pack() (or `from`) into DecodeRecord() (or `into`).
  bool Decode(codec::Fields fields) { return Decode(fields, pack_, decode_record_.get()); }
  bool Decode(codec::Fields fields, CMVCommPack& from, IMVData* into);

  // One field at a time, for codecs that read or write in steps.
  bool CodeNumber(const char16_t* key, MV_DATA_TYPE type) { return Code1(codec::Num(key, type)); }
  bool DecodeNumber(const char16_t* key, MV_DATA_TYPE type) { return Decode1(codec::Num(key, type)); }
  bool CodeStringLenHead(const char16_t* key, codec::Head head) { return Code1(codec::Str(key, head)); }
  bool DecodeStringLenHead(const char16_t* key, codec::Head head) { return Decode1(codec::Str(key, head)); }
  /// `size` bytes of text (not ended by a zero) into the string under `key`.
  bool DecodeString(const char16_t* key, std::size_t size);
  /// `size` bytes into the buffer under `key`.
  bool DecodeBuffer(const char16_t* key, std::size_t size);
  /// The rest of the packet is read and dropped.
  void DecodeSkipAll() { pack_.SkipAll(); }

  /// Marks the run broken at `key` and stops it. Returns false, for `return BrokenCodec(k);`.
  bool BrokenCodec(std::u16string_view key);
  bool broken() const { return broken_; }

  /// Texts in the run's string form.
  std::string EncodeText(std::u16string_view text) const;
  std::u16string DecodeText(const BYTE* data, std::size_t size) const;

  /// The request being written (coding) or the record that was sent (decoding; may be null).
  IMVDataRead* CodeRecord() const { return code_record_; }
  IMVData* RequestRecord() const { return request_; }
  /// The reply being filled (decoding only).
  IMVData* DecodeRecord() const { return decode_record_.get(); }
  /// The packet being written or read.
  CMVCommPack& Pack() { return pack_; }

  /// A value just decoded, or `fallback`.
  template <class T>
  T Decoded(const Key<T>& key, T fallback = T{}) const {
    if (decode_record_) decode_record_->Get(key, &fallback);
    return fallback;
  }

 private:
  bool Code1(const codec::Field& f) { return Code(codec::Fields(&f, 1)); }
  bool Decode1(const codec::Field& f) { return Decode(codec::Fields(&f, 1)); }
  bool CodeField(const codec::Field& f, IMVDataRead* from, CMVCommPack& to);
  bool DecodeField(const codec::Field& f, CMVCommPack& from, IMVData* into);
  bool CodeHead(codec::Head head, std::size_t n, const char16_t* key, CMVCommPack& to);
  bool DecodeHead(codec::Head head, std::size_t* n, CMVCommPack& from);
  bool BreakAt(std::u16string_view array_key);
  void ResetRun();

  CMVCommPack pack_;
  IMVDataRead* code_record_ = nullptr;
  IMVData* request_ = nullptr;
  ComPtr<IMVData> decode_record_;
  bool unicode_ = false;
  bool broken_ = false;
  std::u16string broken_key_;
};

#pragma once
// What the command channel asks of a codec: the request record to bytes, and
// the reply bytes back to a record.

#include "platform/corekit/mv_data.h"

/// A decode that broke off: the reply record holds the fields read before the break.
inline constexpr HRESULT CODEC_E_BROKEN = static_cast<HRESULT>(0x8004C001u);

struct ICmdCodec : IUnknown {
  static constexpr GUID kIid = "055CE899-C647-434E-B172-725126AFA1E3"_guid;

  /// Writes the body of `request` into `*out` (replacing its content), without
  /// changing the record; callers may use it to measure a request. CODEC_E_BROKEN
  /// when a field cannot be written; `*out` is then unusable.
  virtual HRESULT CodeMVData(IMVDataRead* request, MVBuffer* out) = 0;
  /// Reads reply bytes into a new record handed out through `*reply`, also when
  /// the bytes break off (then CODEC_E_BROKEN). `request` is the record that was sent.
  virtual HRESULT DecodeBuffer(const BYTE* data, std::size_t size, IMVData** reply, IMVData* request) = 0;

 protected:
  ~ICmdCodec() = default;
};

#pragma once
// The content of a message: an ordered list of typed elements (text for now),
// with its own saved form.
//
//   ComPtr<IMVMsgPack> pack = Util::Msg::CreateMsgPack();
//   ComPtr<IMVMsgElement> el;
//   pack->AddElement(kMsgElementText, el.Put());
//   el.As<IMVMsgTextElement>()->SetText(u"hello");

#include "platform/corekit/export.h"
#include "platform/corekit/mv_data.h"

/// Element kinds; the numbers are part of the saved form.
inline constexpr DWORD kMsgElementText = 1;

struct IMVMsgElement : IUnknown {
  static constexpr GUID kIid = "F353ABC6-4300-4228-9DDF-CD39B98E139E"_guid;
  virtual DWORD GetKind() = 0;

 protected:
  ~IMVMsgElement() = default;
};

struct IMVMsgTextElement : IMVMsgElement {
  using Parent = IMVMsgElement;
  static constexpr GUID kIid = "5F2797E6-BBEF-4497-A90D-765CB24D082A"_guid;
  virtual HRESULT GetText(std::u16string* out) = 0;
  virtual HRESULT SetText(std::u16string_view text) = 0;

 protected:
  ~IMVMsgTextElement() = default;
};

struct IMVMsgPack : IUnknown {
  static constexpr GUID kIid = "A1A62363-EF82-4038-8CAF-2069EAF7C065"_guid;

  /// Adds an empty element of `kind` at the end; E_INVALIDARG for a kind it cannot hold.
  virtual HRESULT AddElement(DWORD kind, IMVMsgElement** out) = 0;
  virtual DWORD GetElementCount() = 0;
  /// E_INVALIDARG past the end.
  virtual HRESULT GetElement(DWORD index, IMVMsgElement** out) = 0;
  /// The kind of the element at `index`, 0 past the end.
  virtual DWORD GetElementKind(DWORD index) = 0;
  virtual HRESULT RemoveAll() = 0;
  /// Versioned bytes that LoadFromBuffer reads back.
  virtual HRESULT SaveToBuffer(MVBuffer* out) = 0;
  /// Replaces the elements; E_INVALIDARG for damaged input, the pack then unchanged.
  virtual HRESULT LoadFromBuffer(const BYTE* data, std::size_t size) = 0;

 protected:
  ~IMVMsgPack() = default;
};

namespace Util::Msg {

COREKIT_EXPORT ComPtr<IMVMsgPack> CreateMsgPack();
/// A pack of one text element holding `text`.
COREKIT_EXPORT ComPtr<IMVMsgPack> CreateTextMsgPack(MVText text);

}  // namespace Util::Msg

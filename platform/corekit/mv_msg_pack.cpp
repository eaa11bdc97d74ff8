/*
 * Keeps an ordered list of message elements and turns it into saved bytes and back. Text is the
 * one element kind built here, and both adding and loading go through the same maker, so a kind it
 * does not know is refused either way. Loading builds a complete new list before it replaces the
 * old one. The functions at the end hand out packs, empty or already holding one text.
 */
#include "platform/corekit/mv_msg_pack.h"

#include <iterator>
#include <vector>

#include "platform/com/object.h"
#include "platform/corekit/mv_arena.h"
#include "platform/corekit/mv_value_ops.h"

namespace {

using namespace mv::detail;

class CMsgTextElement final : public com::Object<IMVMsgTextElement>, public mv::ArenaPlaced<CMsgTextElement> {
 public:
  CMsgTextElement() = default;
  explicit CMsgTextElement(MVText text) : text_(std::move(text)) {}
  DWORD GetKind() override { return kMsgElementText; }
  HRESULT GetText(std::u16string* out) override {
    if (!out) return E_POINTER;
    out->assign(text_.view());
    return S_OK;
  }
  // Puts a new text in place of the old one instead of editing it, since an MVText may be shared
  // with other holders.
  HRESULT SetText(std::u16string_view text) override {
    text_ = MVText(text);
    return S_OK;
  }

 private:
  MVText text_;
};

// Null for an unknown kind, which callers turn into E_INVALIDARG. A further kind needs its own
// branch in saving and loading too, as both write and read a body for text only.
ComPtr<IMVMsgElement> MakeElement(DWORD kind) {
  if (kind == kMsgElementText) return com::Make<CMsgTextElement>();
  return nullptr;
}

class CMVMsgPack final : public com::Object<IMVMsgPack>, public mv::ArenaPlaced<CMVMsgPack> {
 public:
  CMVMsgPack() = default;
  // A decoded message's pack: its one element lies in the reply's arena with it.
  explicit CMVMsgPack(MVText text) {
    elements_.reserve(1);
    elements_.push_back(com::Make<CMsgTextElement>(std::move(text)));
  }

  // The caller gets the pack's own element, so a later SetText on it changes the pack. With a null
  // `out` the element is still added.
  HRESULT AddElement(DWORD kind, IMVMsgElement** out) override {
    ComPtr<IMVMsgElement> el = MakeElement(kind);
    if (!el) return E_INVALIDARG;
    elements_.push_back(el);
    return out ? el.CopyTo(out) : S_OK;
  }
  DWORD GetElementCount() override { return static_cast<DWORD>(elements_.size()); }
  HRESULT GetElement(DWORD index, IMVMsgElement** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (index >= elements_.size()) return E_INVALIDARG;
    return elements_[index].CopyTo(out);
  }
  DWORD GetElementKind(DWORD index) override { return index < elements_.size() ? elements_[index]->GetKind() : 0; }
  HRESULT RemoveAll() override {
    elements_.clear();
    return S_OK;
  }

  // Body: element count, then for each its kind and, for text, the text.
  HRESULT SaveToBuffer(MVBuffer* out) override {
    if (!out) return E_POINTER;
    MVBuffer bytes;
    Writer w(&bytes);
    WriteHead(w, SavedKind::kMsgPack);
    w.U32(static_cast<DWORD>(elements_.size()));
    for (const auto& el : elements_) {
      w.U32(el->GetKind());
      if (auto text = el.As<IMVMsgTextElement>()) {
        std::u16string s;
        text->GetText(&s);
        w.Text(s);
      }
    }
    *out = std::move(bytes);
    return S_OK;
  }

  HRESULT LoadFromBuffer(const BYTE* data, std::size_t size) override {
    if (!data && size) return E_POINTER;
    Reader r(data, size);
    DWORD count;
    constexpr std::size_t kMinElementBytes = 4;
    // Each element takes at least the four bytes of its kind, so with 10 bytes left a count of 3
    // is refused (10 / 4 = 2) before the loop starts. Dividing avoids the overflow that
    // multiplying `count` could bring.
    if (!ReadHead(r, SavedKind::kMsgPack) || !r.U32(&count) || r.Left() / kMinElementBytes < count) {
      return E_INVALIDARG;
    }
    // Filled apart from `elements_`, so that a failure halfway leaves the pack as it was.
    std::vector<ComPtr<IMVMsgElement>> fresh;
    for (DWORD i = 0; i < count; ++i) {
      DWORD kind;
      if (!r.U32(&kind)) return E_INVALIDARG;
      ComPtr<IMVMsgElement> el = MakeElement(kind);
      if (!el) return E_INVALIDARG;
      if (auto text = el.As<IMVMsgTextElement>()) {
        std::u16string s;
        if (!r.Text(&s)) return E_INVALIDARG;
        text->SetText(s);
      }
      fresh.push_back(std::move(el));
    }
    // Bytes left over after the last element make the whole form invalid.
    if (!r.AtEnd()) return E_INVALIDARG;
    // Moved, not swapped: this pack's elements may lie in an arena.
    elements_.assign(std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    return S_OK;
  }

 private:
  std::vector<ComPtr<IMVMsgElement>, mv::ArenaAllocator<ComPtr<IMVMsgElement>>> elements_{
      mv::ArenaAllocator<ComPtr<IMVMsgElement>>(ArenaOf(this))};
};

}  // namespace

namespace Util::Msg {

ComPtr<IMVMsgPack> CreateMsgPack() { return com::Make<CMVMsgPack>(); }

ComPtr<IMVMsgPack> CreateTextMsgPack(MVText text) { return com::Make<CMVMsgPack>(std::move(text)); }

}  // namespace Util::Msg

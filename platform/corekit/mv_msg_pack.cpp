#include "platform/corekit/mv_msg_pack.h"

#include <vector>

#include "platform/com/object.h"
#include "platform/corekit/mv_arena.h"
#include "platform/corekit/mv_value_ops.h"

namespace {

using namespace mv::detail;

class CMsgTextElement final : public com::Object<IMVMsgTextElement> {
 public:
  CMsgTextElement() = default;
  explicit CMsgTextElement(std::u16string text) : text_(std::move(text)) {}
  DWORD GetKind() override { return kMsgElementText; }
  HRESULT GetText(std::u16string* out) override {
    if (!out) return E_POINTER;
    *out = text_;
    return S_OK;
  }
  HRESULT SetText(std::u16string_view text) override {
    text_ = text;
    return S_OK;
  }

 private:
  std::u16string text_;
};

ComPtr<IMVMsgElement> MakeElement(DWORD kind) {
  if (kind == kMsgElementText) return com::Make<CMsgTextElement>();
  return nullptr;
}

class CMVMsgPack final : public com::Object<IMVMsgPack>, public mv::ArenaPlaced<CMVMsgPack> {
 public:
  CMVMsgPack() = default;
  // A decoded message's pack holds its one text, and most are never asked for elements:
  // the element is made when it is first asked for.
  explicit CMVMsgPack(std::u16string text) : lone_text_(std::move(text)), has_lone_text_(true) {}

  HRESULT AddElement(DWORD kind, IMVMsgElement** out) override {
    ComPtr<IMVMsgElement> el = MakeElement(kind);
    if (!el) return E_INVALIDARG;
    MakeLoneElement();
    elements_.push_back(el);
    return out ? el.CopyTo(out) : S_OK;
  }
  DWORD GetElementCount() override { return has_lone_text_ ? 1 : static_cast<DWORD>(elements_.size()); }
  HRESULT GetElement(DWORD index, IMVMsgElement** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    MakeLoneElement();
    if (index >= elements_.size()) return E_INVALIDARG;
    return elements_[index].CopyTo(out);
  }
  DWORD GetElementKind(DWORD index) override {
    if (has_lone_text_) return index == 0 ? kMsgElementText : 0;
    return index < elements_.size() ? elements_[index]->GetKind() : 0;
  }
  HRESULT RemoveAll() override {
    DropLoneText();
    elements_.clear();
    return S_OK;
  }

  // Body: element count, then for each its kind and, for text, the text.
  HRESULT SaveToBuffer(MVBuffer* out) override {
    if (!out) return E_POINTER;
    MVBuffer bytes;
    Writer w(&bytes);
    WriteHead(w, SavedKind::kMsgPack);
    if (has_lone_text_) {
      w.U32(1);
      w.U32(kMsgElementText);
      w.Text(lone_text_);
      *out = std::move(bytes);
      return S_OK;
    }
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
    if (!ReadHead(r, SavedKind::kMsgPack) || !r.U32(&count) || r.Left() / kMinElementBytes < count) {
      return E_INVALIDARG;
    }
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
    if (!r.AtEnd()) return E_INVALIDARG;
    DropLoneText();
    elements_.swap(fresh);
    return S_OK;
  }

 private:
  void MakeLoneElement() {
    if (!has_lone_text_) return;
    elements_.push_back(com::Make<CMsgTextElement>(std::move(lone_text_)));
    DropLoneText();
  }
  void DropLoneText() {
    has_lone_text_ = false;
    std::u16string().swap(lone_text_);
  }

  std::vector<ComPtr<IMVMsgElement>> elements_;
  std::u16string lone_text_;  // the text of an element not made yet
  bool has_lone_text_ = false;
};

}  // namespace

namespace Util::Msg {

ComPtr<IMVMsgPack> CreateMsgPack() { return com::Make<CMVMsgPack>(); }

ComPtr<IMVMsgPack> CreateTextMsgPack(std::u16string text) { return com::Make<CMVMsgPack>(std::move(text)); }

}  // namespace Util::Msg

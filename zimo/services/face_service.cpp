#include "zimo/services/face_service.h"

#include <array>
#include <string_view>

#include "platform/com/object.h"

namespace zimo {
namespace {

struct FaceEntry {
  std::u16string_view emoticon;
  std::u16string_view short_code;
  std::u16string_view code;
  std::u16string_view image;
};

// The index of a face is its place here; it must never change for a face that
// shipped, so new faces go at the end. No form is the start of another face's
// code, so that a code typed letter by letter is not taken for a shorter form.
constexpr std::array<FaceEntry, 14> kFaces{{
    {u":)", u"[sm]", u"/smile", u"sysres:Face\\Smile.png"},
    {u":D", u"[lg]", u"/laugh", u"sysres:Face\\Laugh.png"},
    {u";)", u"[wk]", u"/wink", u"sysres:Face\\Wink.png"},
    {u"B)", u"[cl]", u"/cool", u"sysres:Face\\Cool.png"},
    {u":*", u"[ks]", u"/kiss", u"sysres:Face\\Kiss.png"},
    {u"*_*", u"[lv]", u"/love", u"sysres:Face\\Love.png"},
    {u":(", u"[sd]", u"/sad", u"sysres:Face\\Sad.png"},
    {u">:-(", u"[ag]", u"/angry", u"sysres:Face\\Angry.png"},
    {u"@_@", u"[dz]", u"/dizzy", u"sysres:Face\\Dizzy.png"},
    {u":|", u"[nt]", u"/neutral", u"sysres:Face\\Neutral.png"},
    {u"-_-", u"[bl]", u"/blank", u"sysres:Face\\Blank.png"},
    {u"(:", u"[sl]", u"/silly", u"sysres:Face\\Silly.png"},
    {u"<3", u"[ht]", u"/heart", u"sysres:Face\\Heart.png"},
    {u"+1", u"[ok]", u"/thumbsup", u"sysres:Face\\ThumbsUp.png"},
}};

BSTR Alloc(std::u16string_view text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

class CFaceInfo final : public com::Object<IFaceInfo> {
 public:
  explicit CFaceInfo(INT index) : index_(index) {}

  HRESULT GetIndex(INT* out) override {
    if (!out) return E_POINTER;
    *out = index_;
    return S_OK;
  }
  HRESULT GetTextForm(DWORD form, BSTR* out) override {
    if (!out) return E_POINTER;
    const FaceEntry& face = kFaces[static_cast<size_t>(index_)];
    switch (form) {
      case kFaceFormEmoticon:
        *out = Alloc(face.emoticon);
        return S_OK;
      case kFaceFormShortCode:
        *out = Alloc(face.short_code);
        return S_OK;
      case kFaceFormCode:
        *out = Alloc(face.code);
        return S_OK;
      default:
        return E_INVALIDARG;
    }
  }
  HRESULT GetImagePath(BSTR* out) override {
    if (!out) return E_POINTER;
    *out = Alloc(kFaces[static_cast<size_t>(index_)].image);
    return S_OK;
  }

 private:
  INT index_;
};

class CFaceService final : public com::Object<IFaceService> {
 public:
  HRESULT GetFaceCount(DWORD* out) override {
    if (!out) return E_POINTER;
    *out = static_cast<DWORD>(kFaces.size());
    return S_OK;
  }
  HRESULT GetFaceByIndex(INT index, IFaceInfo** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (index < 0 || static_cast<size_t>(index) >= kFaces.size()) return E_FAIL;
    *out = com::Make<CFaceInfo>(index).Detach();
    return S_OK;
  }
  HRESULT GetFaceByText(BSTR text, IFaceInfo** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    std::u16string_view wanted(text ? text : u"", SysStringLen(text));
    for (size_t i = 0; i < kFaces.size(); ++i) {
      const FaceEntry& face = kFaces[i];
      if (wanted == face.emoticon || wanted == face.short_code || wanted == face.code) {
        return GetFaceByIndex(static_cast<INT>(i), out);
      }
    }
    return E_FAIL;
  }
  HRESULT GetFaceAt(DWORD position, IFaceInfo** out) override {
    return GetFaceByIndex(position < kFaces.size() ? static_cast<INT>(position) : -1, out);
  }
  HRESULT MatchFaceCode(std::u16string_view text, INT at, INT after, INT* end) override {
    if (!end) return E_POINTER;
    if (at < 0 || after < at || static_cast<size_t>(after) > text.size()) return E_INVALIDARG;
    std::u16string_view rest = text.substr(static_cast<size_t>(at));
    size_t longest = 0;
    for (const FaceEntry& face : kFaces) {
      if (face.code.size() > longest && rest.starts_with(face.code)) longest = face.code.size();
    }
    if (longest == 0 || static_cast<size_t>(at) + longest < static_cast<size_t>(after)) return E_FAIL;
    *end = at + static_cast<INT>(longest);
    return S_OK;
  }
};

}  // namespace

ComPtr<IFaceService> MakeFaceService() { return com::Make<CFaceService>(); }

}  // namespace zimo

// The calls a web page's script makes into the client, with any arguments a page
// may pass: texts of any content (null ones too), numbers, booleans and empty
// values, in any count. The bridge of the main web page and the handler of the
// tab's other web pages read them; each call answers without harm, and what it
// hands back to the script is a value the script can take.

#include <vector>

#include "fuzz/fuzz_targets.h"
#include "platform/com/variant.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/frame.h"
#include "web/api/script_args.h"
#include "web/api/square_page.h"
#include "web/api/webkit_bridge.h"
#include "web/ex_web_page.h"

namespace fuzz {
namespace {

// The main web page's bridge, its page placed away from the screen's corner, as a page in the panel is.
class PageBridge final : public CSkribWebKitBridge {
 public:
  PageBridge() {
    if (frame_) frame_->MoveTo(kPageLeft, kPageTop);
  }

 protected:
  ILWFrame* PageFrame() override { return frame_.get(); }

 private:
  static constexpr LONG kPageLeft = 320, kPageTop = 140;
  ComPtr<ILWFrame> frame_ = Util::LW::Create<ILWFrame>();
};

// The arguments are handed over as the engine's block of values.
static_assert(sizeof(CMVVariant) == sizeof(VARIANT));

// A page of the tab's kind that serves its calls while offline, logs their texts and reports them: every reading
// path of the shared calls is reached.
constexpr webpage::ExPageKind kPageKind{
    .layout = u"",
    .webkit_name = u"",
    .address_key = u"",
    .call_tag = u"Skrib|Fuzz",
    .account_tag = u"Skrib|Fuzz",
    .names = webpage::kSharedNames,
    .name_count = webpage::kSharedNameCount,
    .no_parent = E_INVALIDARG,
    .served_offline = true,
    .reports = true,
    .logs_arguments = true,
};

class Page final : public webpage::CSkribExWebPage<ISquarePageCtrlEx> {
 public:
  Page() : CSkribExWebPage(kPageKind) {}

 protected:
  ~Page() override = default;
};

// Reads the input front to back; past its end every read gives zeros.
struct Bytes {
  const uint8_t* data;
  std::size_t size;
  std::size_t at = 0;

  bool more() const { return at < size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  uint32_t Word() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
    return v;
  }
  std::u16string Text() {
    std::u16string t(Byte(), u'\0');
    for (char16_t& c : t) c = static_cast<char16_t>(Byte() | (Byte() << 8));
    return t;
  }
};

// One argument: a kind byte, then its value.
void ReadArgument(Bytes& in, VARIANT* v) {
  switch (in.Byte() % 6) {
    case 0:
      v->vt = VT_BSTR;
      v->bstrVal = CMVBSTR(in.Text()).Detach();
      break;
    case 1:
      v->vt = VT_BSTR;
      v->bstrVal = nullptr;
      break;
    case 2:
      v->vt = VT_I4;
      v->lVal = static_cast<LONG>(in.Word());
      break;
    case 3:
      v->vt = VT_UI4;
      v->ulVal = in.Word();
      break;
    case 4:
      v->vt = VT_BOOL;
      v->boolVal = in.Byte() % 2 ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    default:
      break;
  }
}

// The name a page calls: one of the handler's, in either letter case, or one of its own making.
std::u16string ReadName(Bytes& in, const char16_t* const* names, std::size_t count) {
  const uint8_t pick = in.Byte();
  if (pick % (count + 1) == count) return in.Text();
  std::u16string name = names[pick % (count + 1)];
  if (pick & 0x80)
    for (char16_t& c : name)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return name;
}

// The calls that take no arguments and open the user's own dialogs (a file to pick, the clipboard, a capture).
bool OpensADialog(std::u16string_view name) {
  for (const char16_t* dialog : {u"LocalUploadImage", u"CtrlVUploadImage", u"ScreenCapture"})
    if (webbridge::SameScriptName(name, dialog)) return true;
  return false;
}

}  // namespace

int ScriptCalls(const uint8_t* data, std::size_t size) {
  QuietLogs();
  Bytes in{data, size};
  const uint8_t how = in.Byte();
  const bool to_page = how & 1;
  const bool wants_result = how & 2;
  const std::u16string name = to_page ? ReadName(in, webpage::kSharedNames, webpage::kSharedNameCount)
                                      : ReadName(in, webbridge::kScriptNames, webbridge::kScriptNameCount);
  if (OpensADialog(name)) return 0;
  // The engine hands the last script argument first, as the handlers expect.
  std::vector<CMVVariant> args(in.Byte() % 12);
  for (auto it = args.rbegin(); it != args.rend(); ++it) ReadArgument(in, &*it);
  DISPPARAMS params;
  params.rgvarg = args.empty() ? nullptr : args.data();
  params.cArgs = static_cast<UINT>(args.size());

  CMVVariant result;
  HRESULT hr = S_OK;
  if (to_page) {
    static const ComPtr<Page> page = com::Make<Page>();
    hr = page->OnScriptCall(name, &params, wants_result ? &result : nullptr);
  } else {
    static PageBridge bridge;
    hr = bridge.DispatchScriptCall(name, &params, wants_result ? &result : nullptr);
  }
  (void)hr;
  Expect(result.vt == VT_EMPTY || result.vt == VT_BSTR || result.vt == VT_I4 || result.vt == VT_UI4 ||
             result.vt == VT_BOOL,
         "a call hands the script a value it can take");
  return 0;
}

}  // namespace fuzz

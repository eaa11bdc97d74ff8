// The window that replies to a message in its dialogue: the message above the
// edit, its links as plain text; a click on its text opens the message.

#include "core/api/object_entry.h"
#include "core/api/strings.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/geometry.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/text.h"
#include "ui/publish/quoted_wnd.h"

namespace publish {

class CReplyWnd final : public com::Containable<CQuotedInputWnd> {
 public:
  static constexpr CLSID kClsid = CLSID_ReplyWnd;

  HRESULT CreateParts(IMVData* record) override {
    if (!record) return E_INVALIDARG;
    ReportPage(ESKPAGE_DIALOG);
    static constexpr Kind kKind{.type = 4,
                                .send_title = nullptr,
                                .title = u"Skrib_TitleReply",
                                .open_report = u"0x8002507",
                                .media = true,
                                .links = false,
                                .chain = false,
                                .web_detail = false,
                                .sent_event = "41CEC292-EEE2-419D-87CE-9CF8E143B67D"_guid};
    if (FAILED(CreateQuoted(kKind, record))) return E_FAIL;
    std::u16string nick = quote().nick;
    if (!nick.empty()) {
      if (nick.size() > kNickRoom) nick = FitNick(nick);
      CFmtString fmt;
      fmt.PropertyStr(u"SKRIB_NICK", nick);
      SetTitleText(std::u16string(fmt.DoFormat(LoadPluginString(u"Skrib_TitleFmt_Reply"))));
    }
    return S_OK;
  }

 protected:
  HRESULT CanSend(BOOL* out) override {
    LONG length = 0;
    if (edit()) edit()->GetMsgLength(&length, TRUE);
    return Answer(out, length > 0);
  }

 private:
  static constexpr size_t kNickRoom = 15;
  static constexpr LONG kNickWidth = 230;

  // A long nick loses its last characters, with "..." in their place, until it fits
  // the title's room as the panel's measuring text shows it.
  std::u16string FitNick(std::u16string nick) {
    ComPtr<ILWStatic> measure;
    if (!lw::FindChildAs(SelfFrame(), u"CalcTextWidth", &measure)) return nick;
    auto width = [&](const std::u16string& text) {
      measure->SetText(text);
      SIZE size{};
      if (auto calc = QueryAs<ILWCalcSize>(measure.get())) calc->CalcSize(lw::kNoLimit, lw::kNoLimit, &size);
      return size.cx;
    };
    bool cut = false;
    for (LONG w = width(nick); w > kNickWidth && !nick.empty(); w = width(nick + u"...")) {
      const bool pair = nick.size() >= 2 && IsLowSurrogate(nick.back()) && IsHighSurrogate(nick[nick.size() - 2]);
      nick.resize(nick.size() - (pair ? 2 : 1));
      cut = true;
    }
    return cut ? nick + u"..." : nick;
  }
  static bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
  static bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
};
SKRIB_OBJECT_ENTRY(CReplyWnd);

}  // namespace publish

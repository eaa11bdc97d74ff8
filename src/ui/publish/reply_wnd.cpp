// The window that replies to a message in its dialogue: the message above the
// edit, its links as plain text; a click on its text opens the message.

#include "core/api/object_entry.h"
#include "core/api/strings.h"
#include "platform/corekit/fmt_string.h"
#include "ui/publish/quoted_wnd.h"

namespace publish {

class CReplyWnd final : public CQuotedInputWnd {
 public:
  static constexpr CLSID kClsid = CLSID_ReplyWnd;

  HRESULT OnCreate(ILWElement* /*parent*/, IMVData* record) override {
    if (!record) return E_INVALIDARG;
    static constexpr Kind kKind{.type = 4,
                                .send_title = nullptr,
                                .title = u"Skrib_TitleReply",
                                .open_report = u"0x8002507",
                                .media = true,
                                .links = false,
                                .chain = false,
                                .sent_event = "41CEC292-EEE2-419D-87CE-9CF8E143B67D"_guid};
    if (FAILED(CreateQuoted(kKind, record))) return E_FAIL;
    std::u16string nick = quote().nick;
    if (!nick.empty()) {
      // A long nick is cut so that the title keeps its room.
      if (nick.size() > kNickRoom) nick = nick.substr(0, kNickRoom) + u"...";
      CFmtString fmt;
      fmt.PropertyStr(u"SKRIB_NICK", nick);
      SetTitle(std::u16string(fmt.DoFormat(LoadPluginString(u"Skrib_TitleFmt_Reply"))));
    }
    return S_OK;
  }

 protected:
  bool CanSend() override {
    LONG length = 0;
    edit()->GetMsgLength(&length, TRUE);
    return length > 0;
  }

 private:
  static constexpr size_t kNickRoom = 15;
};
SKRIB_OBJECT_ENTRY(CReplyWnd);

}  // namespace publish

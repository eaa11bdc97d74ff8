/*
 * Shows one message as rich text and handles its clickable parts. SetMsgData turns the message's
 * items into text runs, link nodes and face images, and the label given to a node is what the
 * click and hover handlers later use to tell its kind. Mentions have labels of their own, so their
 * account numbers are kept in a map under the label. The message and page data are also kept, for
 * building the reported address when a link is clicked.
 */
#include "ui/base/api/msg_rich_static.h"

#include <map>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/main_panel_evt.h"
#include "core/api/main_panel_page.h"
#include "core/api/object_entry.h"
#include "core/api/page_type.h"
#include "core/api/strings.h"
#include "core/lookups/api/lookups.h"
#include "core/openers/api/page_openers.h"
#include "core/openers/api/web_openers.h"
#include "core/text/api/string_helpers.h"
#include "core/users/api/user_api.h"
#include "data/api/account_query.h"
#include "data/api/msg_query.h"
#include "platform/corekit/fmt_string.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/services/contact.h"
#include "platform/services/face_service.h"
#include "platform/services/host_value_service.h"
#include "platform/services/url.h"
#include "ui/base/api/face_image.h"
#include "ui/base/api/link_click_report.h"
#include "ui/base/api/lw_class.h"
#include "ui/base/api/rich_static_wrapper.h"
#include "ui/base/api/short_url_tip.h"
#include "ui/items/reader/api/msg_info_read.h"

namespace {

inline constexpr Key<BYTE> kStatus{u"cStatus"};
inline constexpr Key<ComPtr<IMVArray>> kTextInfo{u"arrTextInfo"};
inline constexpr Key<BYTE> kTextType{u"cTextType"};
inline constexpr Key<std::u16string> kText{u"strText"};
inline constexpr Key<DWORD> kMentionUin{u"dwUin"};
inline constexpr Key<std::u16string> kMentionNick{u"strNick"};

// SetMsgData skips every type above kFace, so a new type needs that check moved as well as a case
// in the switch.
enum TextType : BYTE { kPlain = 0, kUrl = 1, kMention = 2, kTopic = 3, kFace = 4 };

// Values 1 and 4 show the system-deleted note and 3 shows the user-deleted note; any other status
// shows the message's items.
constexpr BYTE kSystemDeleted = 1;
constexpr BYTE kUserDeleted = 3;
constexpr BYTE kHidden = 4;

// These are compared in the node handlers as well as given to nodes, so a change here affects how
// clicks are routed.
constexpr char16_t kUrlLabel[] = u"URL";
constexpr char16_t kTopicLabel[] = u"Talk";
constexpr char16_t kTextLabel[] = u"Text";
constexpr char16_t kFaceLabel[] = u"Face";
constexpr char16_t kLinkStyle[] = u"com.mirevo.skrib:LinkTextNode";
constexpr char16_t kTextFont[] = u"body";
constexpr char16_t kArrow[] = u"arrow";
constexpr COLORREF kTextArgb = 0xFF000000;
constexpr COLORREF kNoteArgb = 0xFF808080;

constexpr char16_t kRegFrom[] = u"im.Skrib.MiniCardMsg";
constexpr char16_t kHomeFrom[] = u"im.Skrib.myskrib";
constexpr DWORD kLinkModeValue = 0x42;  // non-zero: links open pages inside the client
constexpr DWORD kUrlModifyLevel = 15;

void AppendRun(ILWRichStatic* rich, std::u16string_view text, COLORREF argb) {
  rich->AppendText(text, argb, kTextFont, kArrow);
}

// Links open pages inside the client unless the host says otherwise.
bool LinksOpenInClient() {
  // The result of the query is ignored on purpose of this default: with no host service the value
  // stays 1 and links open in the client.
  DWORD value = 1;
  QueryHostValue(kLinkModeValue, 0, &value);
  return value != 0;
}

}  // namespace

HRESULT QueryHostValue(DWORD id, DWORD_PTR param, DWORD* value) {
  auto service = Util::Core::GetService<IHostValueService>();
  if (!service) return E_FAIL;
  return service->QueryValue(id, param, value);
}

class CSkribMsgRichStatic final : public CRichStaticWrapper<ISkribMsgRichStatic> {
 public:
  static constexpr CLSID kClsid = CLSID_SkribMsgRichStatic;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    Base::OnCreate(parent, init);
    events_.Connect(Identity(), ControlEvent::kNodeClick, &CSkribMsgRichStatic::OnNodeClick);
    // ConnectEx is used because OnNodeEnter also needs the sender, whose rectangle places the tip.
    events_.ConnectEx(Identity(), ControlEvent::kNodeEnter, &CSkribMsgRichStatic::OnNodeEnter);
    events_.Connect(Identity(), ControlEvent::kNodeLeave, &CSkribMsgRichStatic::OnNodeLeave);
    EnableNodeEvents(TRUE);
    return S_OK;
  }
  HRESULT Destroy() override {
    events_.DisconnectAll();
    return Base::Destroy();
  }

  HRESULT GetPlainText(DWORD type, DWORD account_and_nick, BSTR* out) override {
    if (!out) return E_INVALIDARG;
    // The text is read from the stored message, not from what is displayed, so it needs an earlier
    // SetMsgData but no rich control.
    if (!msg_) return E_FAIL;
    CMVStringW text;
    if (!CSKMsgInfoRead(msg_.get()).GetPlainText(text, static_cast<int>(type), account_and_nick)) return E_FAIL;
    return CMVBSTR(text).CopyTo(out);
  }

  HRESULT SetMsgData(IMVData* msg, DWORD) override {
    if (!msg) return E_FAIL;
    // Stored before the rich control is looked up, so GetPlainText works even when there is
    // nothing to draw on.
    msg_ = msg;
    ILWRichStatic* rich = Rich();
    if (!rich) return S_OK;
    rich->Clear();
    ComPtr<IMVArray> items = msg->Value(kTextInfo);
    const BYTE status = msg->Value(kStatus, BYTE{0});
    // A deleted or hidden message gets just the note, whatever items it still carries.
    if (status == kSystemDeleted || status == kHidden || status == kUserDeleted) {
      const char16_t* note = status == kUserDeleted ? u"Skrib_RelativeContent_UserDeleteStyle"
                                                    : u"Skrib_RelativeContent_SystemDeleteStyle";
      AppendRun(rich, LoadPluginString(note), kNoteArgb);
      return S_OK;
    }
    if (!items || items->GetCount() == 0) return S_OK;
    auto faces = Util::Core::GetService<IFaceService>();
    std::u16string pending;
    // True while plain text is waiting or nothing has been written yet. Items "Hi ", a mention and
    // "!" give the run "Hi ", the link and the run "!". A message that starts with a link gets an
    // empty run first, but two adjacent nodes get none between them.
    bool after_text = true;
    for (DWORD i = 0; i < items->GetCount(); ++i) {
      ComPtr<IMVData> item;
      if (!items->GetAt(i, &item) || !item) continue;
      const std::u16string text = item->Value(kText);
      // A missing type reads as 0xFF, which is above kFace, so such an item is skipped.
      const BYTE type = item->Value(kTextType, BYTE{0xFF});
      if (type == kPlain) {
        pending += text;
        after_text = true;
        continue;
      }
      if (type > kFace) continue;
      // The run before a node goes out even when it is empty.
      if (after_text) {
        AppendRun(rich, pending, kTextArgb);
        pending.clear();
        after_text = false;
      }
      switch (type) {
        case kUrl:
          AppendLink(kUrlLabel, text, {});
          break;
        case kMention: {
          CMVBSTR label;
          FormatAccountAndNick(text, item->Value(kMentionNick), label);
          AppendLink(label.View(), item->Value(kMentionNick), label.View());
          // The label is the key because a click brings back the label and not the number. Two
          // mentions with the same label share one entry, and the later number wins.
          mention_uins_[label.Str()] = item->Value(kMentionUin, DWORD{0});
          break;
        }
        case kTopic:
          AppendLink(kTopicLabel, text, {});
          break;
        case kFace:
          AppendFace(faces.get(), text);
          break;
      }
    }
    // Text after the last node is written here; unlike the run before a node, an empty one is left
    // out.
    if (after_text && !pending.empty()) AppendRun(rich, pending, kTextArgb);
    return S_OK;
  }

  HRESULT SetPageData(IMVData* page) override {
    // Read when a link is clicked, so it may be set before or after the message.
    page_ = page;
    return S_OK;
  }

 private:
  void AppendLink(std::u16string_view label, std::u16string_view content, std::u16string_view tip) {
    ComPtr<IMVData> node = Util::Data::CreateMVData();
    node->SetAs(lw::node::kLabel, std::u16string(label));
    node->SetAs(lw::node::kContent, std::u16string(content));
    if (!tip.empty()) node->SetAs(lw::node::kToolTip, std::u16string(tip));
    node->SetAs(lw::node::kConfig, std::u16string(kLinkStyle));
    // Rich() is not tested here; SetMsgData has returned already when there is no rich control.
    Rich()->AppendNode(u"link", node.get());
  }

  void AppendFace(IFaceService* faces, const std::u16string& code) {
    // A face that cannot be drawn appears as its code, so no part of the message is lost.
    if (!AppendFaceImage(Rich(), faces, code)) AppendRun(Rich(), code, kTextArgb);
  }

  void OnNodeClick(IMVData* record) {
    std::u16string label, text;
    if (record) {
      record->GetAs(lw::node_event::kLabel, &label);
      record->GetAs(lw::node_event::kText, &text);
    }
    // Plain text and faces are sorted out before the registration check, so clicking them does not
    // send an unregistered user to the registration page.
    if (label == kTextLabel || label == kFaceLabel) return;
    if (!SKUser::API::IsRegSkrib(0)) {
      Skrib::URL::OpenRegWebPage(kRegFrom);
      return;
    }
    if (label == kUrlLabel) {
      CSKMsgInfoRead msg(msg_.get());
      const std::u16string url = BuildClickUrl(text, msg.GetTweetID(), msg.GetSenderUin());
      Util::URL::OpenUrlInIM(url.c_str(), kUrlModifyLevel, u"0");
    } else if (label == kTopicLabel) {
      if (LinksOpenInClient()) {
        // The host panel is raised and switched to this plugin's page before the topic is opened
        // in it.
        RaiseHostPanel();
        CMVBSTR page(com::GuidToString(MainPanelPage::ID::guidSkrib));
        FireNamed(u"ActivePage", &ISkribMainPanelEvt::ActivePage, page.get());
        std::u16string topic = text;
        SKPage::API::OpenTopicMsgPage(topic.data(), nullptr);
      } else {
        Skrib::URL::OpenTopicWebPage(text);
      }
    } else {
      // Any label that is not one of the fixed ones is taken for a mention; a label missing from
      // the map, such as the empty one from a null record, does nothing.
      OnMentionClick(label);
    }
  }

  void OnMentionClick(const std::u16string& label) {
    auto it = mention_uins_.find(label);
    if (it == mention_uins_.end()) return;
    if (LinksOpenInClient()) {
      SKPage::API::OpenGuestPage(it->second);
      return;
    }
    CMVStringW account;
    // The web page needs the account id, so a number of 0 or a failed lookup ends the click
    // without opening anything.
    if (!it->second || !UtilSkrib::Account::QueryAccountId(it->second, account)) return;
    CFmtString fmt;
    Util::URL::GetSignFmt(fmt);
    fmt.PropertyStr(u"TargetAccount", account);
    fmt.PropertyStr(u"FROM", kHomeFrom);
    const CMVStringW url = fmt.DoFormat(LoadPluginString(u"SkribHomePage_More"));
    Util::URL::OpenUrlInIM(url.c_str(), 0, u"");
  }

  void OnNodeEnter(DWORD, ILWElement* sender, IMVData* record) {
    if (Label(record) != kUrlLabel) return;
    RECT rect{};
    if (auto control = QueryAs<ILWControl>(sender)) {
      control->GetRect(&rect);
    } else {
      // When the sender is not a control, the tip is placed by the rectangle of this whole
      // control.
      GetRect(&rect);
    }
    auto* tips = CShortUrlTipMgr::GetInstance();
    // The message id and rectangle are handed over before the address is queried, so they are in
    // place for whatever the query brings.
    tips->SetHoverLink(CSKMsgInfoRead(msg_.get()).GetTweetID(), &rect);
    std::u16string text;
    if (record) record->GetAs(lw::node_event::kText, &text);
    tips->SendShortUrlQuery(text);
  }

  void OnNodeLeave(IMVData* record) {
    if (Label(record) == kUrlLabel) CShortUrlTipMgr::GetInstance()->HideTip();
  }

  static std::u16string Label(IMVData* record) {
    std::u16string label;
    if (record) record->GetAs(lw::node_event::kLabel, &label);
    return label;
  }

  // The address with the click report's query. It is appended with "?" even when
  // the address has a query of its own, as the report's readers expect.
  std::u16string BuildClickUrl(const std::u16string& url, UINT64 msg_id, DWORD sender) {
    LinkClickReport report;
    // Without report data the address is opened unchanged. Otherwise, with pub_from 2 and message
    // id 15, the query carries s=2, t=15 and msgfrom=2.
    if (!ReadLinkClickReport(msg_id, sender, page_.get(), &report)) return url;
    auto num = [](UINT64 v) { return Utf16Decimal(v); };
    return url + u"?type=1&from=19&u=" + report.account + u"&s=" + num(report.pub_from) + u"&f=3&t=" + num(msg_id) +
           u"&area=msgtext&clickfrom=1&msgfrom=" + num(report.pub_from) + u"&clickscene=" + report.page_name;
  }

  static std::u16string Utf16Decimal(UINT64 v) {
    std::u16string s;
    // Digits are put in front from the lowest up: 205 gives "5", "05", "205". Testing at the end
    // of the loop makes 0 come out as "0" and not as an empty string.
    do {
      s.insert(s.begin(), static_cast<char16_t>(u'0' + v % 10));
      v /= 10;
    } while (v);
    return s;
  }

  CControlEventSink<CSkribMsgRichStatic> events_{this};
  std::map<std::u16string, DWORD> mention_uins_;
  ComPtr<IMVData> msg_;
  ComPtr<IMVData> page_;
};

SKRIB_OBJECT_ENTRY(CSkribMsgRichStatic);
SKRIB_LW_CLASS(CSkribMsgRichStatic, u"SkribMsgRichStatic");

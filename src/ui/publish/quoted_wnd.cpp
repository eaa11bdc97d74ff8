#include "ui/publish/quoted_wnd.h"

#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/openers/api/page_openers.h"
#include "core/openers/api/web_jumps.h"
#include "data/api/msg_query.h"
#include "platform/services/url.h"
#include "ui/base/api/msg_rich_static.h"

namespace publish {
namespace {

constexpr char16_t kFrom[] = u"im.skrib.frame";
constexpr char16_t kUrlLabel[] = u"URL";
constexpr DWORD kInClientOption = 66;
constexpr WORD kTreeLevel = 1;

inline constexpr Key<BYTE> kType{u"cType"};
inline constexpr Key<UINT64> kRootId{u"n64RootID"};
inline constexpr Key<UINT64> kParentId{u"n64ParentID"};
inline constexpr Key<DWORD> kRootSender{u"dwRootSenderUin"};
inline constexpr Key<DWORD> kParentSender{u"dwParentSenderUin"};
inline constexpr Key<WORD> kTreeLevelKey{u"wTreeLevel"};
inline constexpr Key<std::u16string> kNodeLabel{lw::node_event::kLabel};
inline constexpr Key<std::u16string> kNodeText{lw::node_event::kText};

}  // namespace

CQuotedInputWnd::~CQuotedInputWnd() {
  panel_events_.DisconnectAll();
  if (holds_msg_) UtilSkrib::Msg::ReleaseMsg(msg_id_, 1);
}

HRESULT CQuotedInputWnd::CreateQuoted(const Kind& kind, IMVData* record) {
  kind_ = &kind;
  FireReport(kind.open_report);
  if (FAILED(CreateBase(u"QuotedWnd", record))) return E_FAIL;
  if (send_button() && kind.send_title) send_button()->SetText(LoadPluginString(kind.send_title));
  ComPtr<ILWFrame> panel = CreateFrdPanel();
  if (!panel) return S_OK;  // shown without the quote
  if (!panel_.Attach(panel.get(), kind.media)) return E_FAIL;
  panel_events_.Connect(panel_.head(), kHeadClickEvent, &CQuotedInputWnd::OnAuthorClick);
  panel_events_.Connect(panel_.nick(), ControlEvent::kStaticClick, &CQuotedInputWnd::OnAuthorClick);
  panel_events_.Connect(panel_.text(), ControlEvent::kNodeClick, &CQuotedInputWnd::OnTextClick);
  msg_id_ = record->Value(InputWndKey::kMsgId);
  if (msg_id_) {
    ComPtr<IMVData> held;
    if (!UtilSkrib::Msg::QueryMsg(msg_id_, 1, held.Put()) || !held) return E_FAIL;
    holds_msg_ = true;
    if (!ReadQuotedMsg(msg_id_, kind.chain, &quote_)) return E_FAIL;
  }
  panel_.Fill(quote_, kind.links);
  SetTitle(LoadPluginString(kind.title));
  return S_OK;
}

void CQuotedInputWnd::FillPublishRecord(IMVData* request) {
  if (!request || !kind_) return;
  request->Set(kType, kind_->type);
  request->Set(kRootId, msg_id_);
  request->Set(kParentId, msg_id_);
  request->Set(kRootSender, quote_.author);
  request->Set(kParentSender, quote_.author);
  request->Set(kTreeLevelKey, kTreeLevel);
}

void CQuotedInputWnd::OnAuthorClick(IMVData*) {
  FireReport(u"0x8002503");
  SKWeb::API::JumpUserSKHomePageUrl(quote_.author, kFrom);
}

// A link opens its address; anywhere else on the text opens the message.
void CQuotedInputWnd::OnTextClick(IMVData* record) {
  if (record && record->Value(kNodeLabel) == kUrlLabel) {
    Util::URL::OpenUrlInIM(record->Value(kNodeText).c_str(), 0, u"0");
    return;
  }
  OpenDetail();
}

void CQuotedInputWnd::OpenDetail() {
  FireReport(u"0x8002504");
  DWORD in_client = 1;
  QueryHostValue(kInClientOption, 0, &in_client);
  ComPtr<IMVData> msg;
  if (in_client && UtilSkrib::Msg::QueryMsgUnAddRef(msg_id_, 1, msg.Put()) && msg) {
    SKPage::API::OpenTotalAggregatePage(msg.get());
    return;
  }
  if (!in_client) SKWeb::API::JumpSigMsgUrl(msg_id_, kFrom);
}

}  // namespace publish

// The operations member that shows the server's pictures one at a time, turning
// to the next every five seconds; a click opens a web address or a page of the
// plug-in that the picture's jump id names.

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/page_evt.h"
#include "core/api/strings.h"
#include "core/openers/api/page_openers.h"
#include "data/api/msg_query.h"
#include "discover/api/topic_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/convert.h"
#include "platform/corekit/fmt_string.h"
#include "platform/services/contact.h"
#include "platform/services/setting_page_service.h"
#include "platform/services/url.h"
#include "platform/taskline/callback_sink.h"
#include "timeline/api/msg_list_updating_logic.h"
#include "ui/items/api/picture_ctrl.h"
#include "ui/pages/home_items/operate_member.h"
#include "ui/shell/api/data_report.h"
#include "ui/shell/api/page_types.h"

#include <cctype>

namespace operate {

namespace {

constexpr DWORD kRotateTimer = 1;
constexpr DWORD kRotateMs = 5000;
constexpr int kPictureWidth = 281, kPictureHeight = 65;
// While the own status is this one the pictures stand still.
constexpr DWORD kStatusStill = 20;
constexpr DWORD kClickReport = 0x80032b3;

void OpenPage(ESKPAGE_TYPE type, UINT64 key, IMVData* init, const char16_t* name) {
  FireNamed(name, &ISkribPageEvt::UpdateSkribPage, type, key, BOOL{TRUE}, init);
}

// Only web addresses leave the program.
bool IsWebAddress(std::u16string_view url) {
  const CMVStringW text(url);
  return text.Left(7).CompareNoCase(u"http://") == 0 || text.Left(8).CompareNoCase(u"https://") == 0;
}

// The address as one query value: every byte of its UTF-8 but the unreserved ones escaped.
std::u16string QueryValue(std::u16string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::u16string out;
  for (unsigned char byte : Util::Convert::Utf8FromWS(text)) {
    if (std::isalnum(byte) || byte == '-' || byte == '_' || byte == '.' || byte == '~') {
      out += static_cast<char16_t>(byte);
    } else {
      out += u'%';
      out += static_cast<char16_t>(kHex[byte >> 4]);
      out += static_cast<char16_t>(kHex[byte & 0xF]);
    }
  }
  return out;
}

ComPtr<IMVData> Record(const char16_t* key, BYTE value) {
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  record->Set(Key<BYTE>{key}, value);
  return record;
}

}  // namespace

class CMVPictureItemCtrl final : public CMemberBase<> {
 public:
  static constexpr CLSID kClsid = "2D986D2C-4D23-4344-A8E4-3993A60FADCC"_guid;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    // The picture control's own close mark closes the banner.
    if (FAILED(LoadMember(u"PictureItemCtrl", parent, CloseMark::kContents))) return E_FAIL;
    if (!lw::FindChildAs(SelfFrame(), u"MainPanel", &panel_)) return E_FAIL;
    SizeBy(panel_.get(), Margins::kCounted);
    if (!CreateObjectByIid(CLSID_SKPictureCtrl, ISKPictureCtrl::kIid, picture_.PutVoid()) || !picture_ ||
        FAILED(picture_->OnCreate(QueryAs<ILWElement>(panel_.get()).get(), nullptr))) {
      return E_FAIL;
    }
    picture_->SetHidden(TRUE);
    if (parent) {
      parent_ = parent;
      parent_msgs_.Attach(parent);
      parent_msgs_.AddMsgHandler(parent, FrameEvent::kSizeChanged, &CMVPictureItemCtrl::OnParentSize);
    }
    events_.Connect(picture_.get(), kPictureClicked, &CMVPictureItemCtrl::OnBannerClick);
    events_.Connect(picture_.get(), kPictureClosed, &CMVPictureItemCtrl::OnCloseClick);
    msgs_reply_->SetHandler(&CMVPictureItemCtrl::OnMsgsReply);
    topic_reply_->SetHandler(&CMVPictureItemCtrl::OnFetchTopicInfo);
    return S_OK;
  }
  HRESULT Destroy() override {
    timer_.Reset();
    events_.DisconnectAll();
    parent_msgs_.DetachAll();
    msgs_reply_.Reset();
    topic_reply_.Reset();
    if (picture_) picture_->Destroy();
    picture_.Reset();
    return CMemberBase::Destroy();
  }

  HRESULT SetData(IMVData* record) override {
    if (!record) return S_OK;
    ComPtr<IMVArray> pages = record->GetObject<IMVArray>(u"arrPageInfo");
    scene_ = record->GetObject<IMVData>(u"pDataScene");
    if (pages && pages->GetCount() > 0) {
      ComPtr<IMVData> page;
      ComPtr<IMVArray> banners;
      if (!pages->GetAt(0, &page) || !page || !(banners = page->GetObject<IMVArray>(u"arrBanner"))) return S_OK;
      banners_.clear();
      for (DWORD i = 0; i < banners->GetCount(); ++i) {
        ComPtr<IMVData> banner;
        if (banners->GetAt(i, &banner) && banner) banners_.push_back(banner);
      }
      // A new list starts at its first picture, so that a click acts on the one shown.
      index_ = 0;
      if (banners_.empty()) return S_OK;
      Show(banners_[0].get());
      if (banners_.size() > 1) timer_.SetInterval(kRotateMs, kRotateTimer);
    }
    RaiseReady(kKindPicture);
    return S_OK;
  }

 private:
  void Show(IMVData* banner) {
    const std::u16string url = banner->Value(Key<std::u16string>{u"strImgUrl"});
    if (!IsWebAddress(url)) {
      picture_->SetHidden(TRUE);
      return;
    }
    picture_->SetUrl(url.c_str());
    picture_->SetPictureSize(kPictureWidth, kPictureHeight);
    picture_->Reload();
    picture_->SetHidden(FALSE);
    UpdateLayout();
  }

  // The picture's top strip, with its close button at the right, spans the area (the control caps its width).
  LRESULT OnParentSize(LWEvent*, BOOL*) {
    SKLOG(3, u"Skrib|OnMessage_SizeChange", u"%s", u"CMVPictureItemCtrl::OnMessage_SizeChange");
    SIZE parent{};
    if (!parent_ || FAILED(QueryAs<ILWFrame>(parent_.get())->GetSize(&parent))) return 0;
    picture_->SetPanelSize(parent.cx, parent.cy);
    return 0;
  }

  void OnRotateTimer(DWORD id) {
    if (id != kRotateTimer) return;
    if (Util::Contact::GetStatus(Util::Contact::GetSelfUin()) == kStatusStill) return;
    ++index_;
    if (banners_.empty()) return;
    if (index_ >= banners_.size()) index_ = 0;
    Show(banners_[index_].get());
  }

  void OnBannerClick(IMVData*) {
    if (index_ < banners_.size()) {
      IMVData* banner = banners_[index_].get();
      const DWORD jump = banner->Value(Key<DWORD>{u"dwJumpPageId"});
      const UINT64 id = banner->Value(Key<UINT64>{u"ddwId"});
      const std::u16string target = banner->Value(Key<std::u16string>{u"strJumpUrl"});
      if (jump == 0 && (target.empty() || IsWebAddress(target))) {
        CFmtString fmt;
        Util::URL::GetSignFmt(fmt);
        fmt.PropertyStr(u"FROM", u"im.skribstar");
        fmt.PropertyStr(u"JUMPURL", QueryValue(target));
        Util::URL::OpenUrlInIM(fmt.DoFormat(LoadPluginString(u"Skrib_Banner_Jump")).c_str(), Util::URL::kModifyAll,
                               u"0");
      } else if (jump != 0) {
        OpenJumpPage(jump, id);
      }
    }
    FireReport(u"0x8002394");
    FireReport(u"0x8003141");
    shell::SendRBDataReport(kClickReport, u"4005", 9, 13, 0, 0, 0, 0, 1);
  }

  void OpenJumpPage(DWORD jump, UINT64 id) {
    switch (jump) {
      case 2:
        OpenPage(ESKPAGE_ATME, 0, nullptr, u"UpdateSkribPage(ESKPAGE_ATME, 0, 1, 0)");
        break;
      case 5:
        OpenPage(ESKPAGE_HOTEVENT, 0, nullptr, u"UpdateSkribPage(ESKPAGE_HOTEVENT, 0, 1, 0)");
        break;
      case 11:
        OpenMessage(id);
        break;
      case 12: {
        const DWORD uin = static_cast<DWORD>(id);
        ComPtr<IMVData> init = Util::Data::CreateMVData();
        init->Set(Key<DWORD>{u"dwUin"}, uin);
        OpenPage(ESKPAGE_GUEST, uin, init.get(), u"UpdateSkribPage(eType, u64PageKey, 1, pInitData)");
        break;
      }
      case 31:
      case 32:
      case 33:
      case 34: {
        static constexpr BYTE kHallTabs[] = {4, 2, 3, 1};
        SKPage::API::OpenBroadcastHallPage(
            static_cast<SkribBroadCastHall::EBroadCastHallPageType>(kHallTabs[jump - 31]), 0);
        break;
      }
      case 35:
      case 36:
      case 37: {
        static constexpr BYTE kPeople[] = {1, 3, 5};
        OpenPage(ESKPAGE_INTEREST_PERSON, 0, Record(u"cPageType", kPeople[jump - 35]).get(),
                 u"UpdateSkribPage(ESKPAGE_INTEREST_PERSON, 0, 1, pInitData)");
        break;
      }
      case 38: {
        ComPtr<ISkribTopicMgr> topics;
        if (!GetTopicMgr(topics.Put()) || !topics) break;
        ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
        ids->Append(id);
        DWORD cookie = 0;
        topics->FetchInfoOfTopic(ids.get(), topic_reply_.get(), &cookie, scene_.get());
        break;
      }
      case 41:
        if (auto settings = Util::Core::GetService<ISettingPageService>()) settings->OpenPage(nullptr);
        break;
      case 42:
        Util::Skrib::OpenRelationListPage(Util::Contact::GetSelfUin(), 1, 0);
        break;
      case 43:
        OpenPage(ESKPAGE_MYTOPIC, 0, nullptr, u"UpdateSkribPage(ESKPAGE_MYTOPIC, 0, 1, 0)");
        break;
      case 44: {
        ComPtr<IMVData> init = Util::Data::CreateMVData();
        OpenPage(ESKPAGE_MYBLOCK, 0, init.get(), u"UpdateSkribPage(ESKPAGE_MYBLOCK, 0, 1, ptData)");
        break;
      }
      default:
        break;
    }
  }

  // A message the store holds opens at once; another is fetched first.
  void OpenMessage(UINT64 id) {
    ComPtr<IMVData> record;
    if (UtilSkrib::Msg::HasThisMsg(id) && UtilSkrib::Msg::QueryMsgUnAddRef(id, 0, record.Put()) && record) {
      SKPage::API::OpenTotalAggregatePage(record.get());
      return;
    }
    ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
    ComPtr<IMVData> one = Util::Data::CreateMVData();
    one->Set(Key<UINT64>{u"ddwTweetID"}, id);
    one->Set(Key<DWORD>{u"dwTime"}, DWORD{0});
    ids->Append(one);
    ComPtr<IMVData> result;
    if (logic_.UpdateMsgList(ids.get(), msgs_reply_.get(), result.Put(), scene_.get()) == S_OK && result)
      OnMsgsReply(CALLBACK_RESULT_SUCCEED, 0, result.get());
  }

  HRESULT OnMsgsReply(LONG result, UINT_PTR, IMVData* reply) {
    if (result != CALLBACK_RESULT_SUCCEED || !reply) return S_OK;
    ComPtr<IMVArray> msgs = reply->GetObject<IMVArray>(u"arrMsgList");
    ComPtr<IMVData> first, record;
    if (!msgs || msgs->GetCount() == 0 || !msgs->GetAt(0, &first) || !first) {
      SKLOG(3, u"Skrib|JSMsgService", u"%s", u"logic中返回的消息取内容失败");
      return S_OK;
    }
    if (UtilSkrib::Msg::QueryMsgUnAddRef(first->Value(Key<UINT64>{u"ddwTweetID"}), 0, record.Put()) && record)
      SKPage::API::OpenTotalAggregatePage(record.get());
    return S_OK;
  }

  HRESULT OnFetchTopicInfo(LONG result, UINT_PTR, IMVData* reply) {
    if (result != CALLBACK_RESULT_SUCCEED || !reply) return S_OK;
    ComPtr<IMVArray> infos = reply->GetObject<IMVArray>(u"arrTopicInfo");
    ComPtr<IMVData> info;
    if (!infos || infos->GetCount() == 0 || !infos->GetAt(0, &info) || !info) return S_OK;
    SKLOG(3, u"Skrib|OnFetchTopicInfo", u"取回来的数目是，uin = %lu ", info->Value(TopicKey::kMessages));
    std::u16string text = u"#" + info->Value(TopicKey::kText) + u"#";
    SKPage::API::OpenTopicMsgPage(text.data(), nullptr);
    return S_OK;
  }

  void OnCloseClick(IMVData* click) {
    timer_.Erase(kRotateTimer);
    Close(nullptr, click);
  }

  ComPtr<ILWFrame> panel_;
  ComPtr<ISKPictureCtrl> picture_;
  std::vector<ComPtr<IMVData>> banners_;
  std::size_t index_ = 0;
  ComPtr<IMVData> scene_;
  CMsgListUpdatingLogic logic_;
  ComPtr<ILWElement> parent_;
  CControlEventSink<CMVPictureItemCtrl> events_{this};
  CControlMsgSink<CMVPictureItemCtrl> parent_msgs_{this};
  CCallbackSinkHolder<CallbackKeySink<CMVPictureItemCtrl>> msgs_reply_{this}, topic_reply_{this};
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnRotateTimer(id); }};
};

ComPtr<ISkribItemCtrl> MakePictureBanner() { return ComPtr<ISkribItemCtrl>(com::Make<CMVPictureItemCtrl>().get()); }

SKRIB_OBJECT_ENTRY(CMVPictureItemCtrl);

}  // namespace operate

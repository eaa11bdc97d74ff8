// The signature-sync toggle of the host's chat window. What it shows starts grey and
// follows the host; what is stored follows the host's answers only, so the state
// report gives the last state the host confirmed.

#include "host/api/sync_sig_ctrl.h"
#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "net/api/reply_callback.h"
#include "platform/com/dispatch.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/chat_frame_ext.h"
#include "platform/services/host_ext_mgr.h"
#include "platform/services/user_config_store.h"
#include "ui/base/api/layout_loading.h"

namespace host {

namespace {

constexpr char16_t kTag[] = u"SyncSig";
constexpr DWORD kMicroblogKind = 1;
constexpr LONG kIconSize = 20;
constexpr INT kReportIndex = 116;
constexpr BYTE kReportSync = 2, kReportNoSync = 1;
constexpr char16_t kSettingName[] = u"bSkribSyncSig";

constexpr char16_t kImageLit[] = u"Skrib\\SkribIcon_light.png";
constexpr char16_t kImageGrey[] = u"Skrib\\SkribIcon_gray.png";
constexpr char16_t kImageOver[] = u"Skrib\\SkribIcon_over.png";

inline constexpr Key<bool> kSyncSetting{u"bSkribSyncSig"};

// The plug-in's record of the setting in the user's stored values, made when `create`.
ComPtr<IMVData> SettingRecord(bool create) {
  auto store = Util::Core::GetService<IUserConfigStore>();
  ComPtr<IUserConfigSection> section;
  if (!store || FAILED(store->OpenSection(GetPluginName().c_str(), 0, 0, section.Put())) || !section) return {};
  ComPtr<IMVData> record;
  if (SUCCEEDED(section->FindRecord(kSettingName, record.Put())) && record) return record;
  if (!create || FAILED(section->OpenRecord(kSettingName, record.Put())) || !record) return {};
  record->Set(kSyncSetting, true);
  return record;
}

// The host calls the sink as it calls any reply callback: same id, same first operation.
static_assert(IHostSyncSigSink::kIid == ISkribReplyCallback::kIid);

}  // namespace

class CSkribSyncSigCtrl final : public lw::CLWControlImpl<ISkribSyncSigCtrl, com::Dispatch<ISkribExtensionProvider>,
                                                          IHostStateReport, IHostSyncSigSink> {
 public:
  using Base =
      lw::CLWControlImpl<ISkribSyncSigCtrl, com::Dispatch<ISkribExtensionProvider>, IHostStateReport, IHostSyncSigSink>;
  static constexpr CLSID kClsid = kSkribSyncSigCtrlClsid;

  ~CSkribSyncSigCtrl() override { TearDown(); }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (FAILED(Base::OnCreate(parent, init))) return E_FAIL;
    icon_ = Util::LW::Create<ILWImageStatic>();
    if (!icon_ || FAILED(icon_->OnCreate(inner(), nullptr))) return E_FAIL;
    icon_->SetName(u"SkribIcon");
    icon_->SetSize(kIconSize, kIconSize);
    ShowImage(kImageGrey);
    icon_->SetToolTip(LoadPluginString(u"SkribIconTip"));
    icon_->SetCursor(u"hand");
    events_.Connect(icon_.get(), ControlEvent::kClick, &CSkribSyncSigCtrl::OnToggle);
    hover_.Attach(icon_.get());
    hover_.AddMsgHandler(icon_.get(), FrameEvent::kMouseEnter, &CSkribSyncSigCtrl::OnEnter);
    hover_.AddMsgHandler(icon_.get(), FrameEvent::kMouseLeave, &CSkribSyncSigCtrl::OnLeave);
    if (auto service = Util::Core::GetService<IHostSyncSigService>()) {
      service->AdviseSyncSig(kMicroblogKind, static_cast<IHostSyncSigSink*>(this));
      advised_ = true;
    }
    return S_OK;
  }

  HRESULT Destroy() override {
    TearDown();
    return Base::Destroy();
  }

  // ISkribSyncSigCtrl
  HRESULT NotifySyncSig() override {
    auto service = Util::Core::GetService<IHostSyncSigService>();
    return service ? service->SetSyncSig(kMicroblogKind, shown_ ? TRUE : FALSE) : E_FAIL;
  }
  BOOL GetSyncSig() override {
    ComPtr<IMVData> record = SettingRecord(true);
    return !record || record->Value(kSyncSetting, true) ? TRUE : FALSE;
  }
  HRESULT SetSyncSig(BOOL sync) override {
    ComPtr<IMVData> record = SettingRecord(true);
    return record ? record->Set(kSyncSetting, sync != FALSE) : E_FAIL;
  }
  BOOL GetShownSyncSig() override { return shown_ ? TRUE : FALSE; }

  // The host's state report reaches the control as a manager of its own.
  HRESULT OnInit() override { return S_OK; }
  HRESULT OnExit() override { return S_OK; }
  HRESULT GetExtension(REFIID point, REFCLSID, DWORD_PTR, void** out) override {
    if (!out) return E_POINTER;
    if (point != HostExtPoint::kStateReport) return E_NOINTERFACE;
    *out = ComPtr<IUnknown>(static_cast<IHostStateReport*>(this)).Detach();
    return S_OK;
  }
  HRESULT OnGetStateReport(IMVData*) override { return E_NOTIMPL; }
  HRESULT OnGetStateReportByteArray(IMVArray* out) override {
    SKLOG(3, kTag, u"Enter CSkribSyncSigCtrl::OnGetStateReportByteArray");
    const BYTE value = GetSyncSig() ? kReportSync : kReportNoSync;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kStateReportIndex, kReportIndex);
    record->Set(kStateReportValue, value);
    if (out) {
      out->Append(record);
      SKLOG(3, kTag, u"In CSkribSyncSigCtrl::OnGetStateReportByteArray, Index:%lu, Value:%lu",
            static_cast<DWORD>(kReportIndex), static_cast<DWORD>(value));
    }
    return S_OK;
  }

  // IHostSyncSigSink
  HRESULT OnSyncSigChanged(DWORD, IMVData* record) override {
    if (!record) return S_OK;
    shown_ = record->Value(kSyncSigValue) != 0;
    SetSyncSig(shown_ ? TRUE : FALSE);
    if (!icon_) return E_FAIL;
    ShowImage(shown_ ? kImageLit : kImageGrey);
    return S_OK;
  }

 private:
  void TearDown() {
    if (advised_) {
      advised_ = false;
      if (auto service = Util::Core::GetService<IHostSyncSigService>())
        service->UnadviseSyncSig(kMicroblogKind, static_cast<IHostSyncSigSink*>(this));
    }
    events_.DisconnectAll();
    hover_.DetachAll();
    icon_.Reset();
  }

  void ShowImage(const char16_t* image) {
    if (icon_) icon_->SetImage(GetResPathPrefix() + image);
  }

  // A click flips what shows and tells the host; the stored value waits for its answer.
  void OnToggle(IMVData*) {
    if (!icon_) return;
    shown_ = !shown_;
    if (!shown_) {
      FireReport(u"0x80022cb");
      ShowImage(kImageGrey);
    } else {
      FireReport(u"0x80022ca");
      ShowImage(kImageLit);
    }
    NotifySyncSig();
  }
  LRESULT OnEnter(LWEvent*, BOOL*) {
    ShowImage(kImageOver);
    return 0;
  }
  LRESULT OnLeave(LWEvent*, BOOL*) {
    ShowImage(shown_ ? kImageLit : kImageGrey);
    return 0;
  }

  ComPtr<ILWImageStatic> icon_;
  bool shown_ = false;
  bool advised_ = false;
  CControlEventSink<CSkribSyncSigCtrl> events_{this};
  CControlMsgSink<CSkribSyncSigCtrl> hover_{this};
};

}  // namespace host

using host::CSkribSyncSigCtrl;
SKRIB_OBJECT_ENTRY(CSkribSyncSigCtrl);

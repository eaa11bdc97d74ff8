// File 1's common settings, kept and derived anew for every version of the file.

#include "data/config/api/common_csc_mgr.h"

#include <map>

#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "data/config/api/csc_configure_mgr.h"
#include "data/config/config_sections.h"

namespace {

// Keeps the newest record of file 1 together with what is derived from it: two section records, a
// table of client types and the fan-count limit. OnInit takes the present version from the
// configuration manager and subscribes, OnCallback receives the later ones, and both hand the
// record to LoadCommonConfig. Sections, flags and the limit are answered from the derived state,
// while the upload addresses are looked up in the current record on each call.
constexpr char16_t kUploadImage[] = u"Image";
constexpr char16_t kUploadHeadIcon[] = u"HeadIcon";

class CSkribCommonCSCMgr final : public Service<ISkribCommonCSCMgr, IMVCallbackKey> {
 public:
  static constexpr CLSID kClsid = "B47B9169-5A93-47DB-907D-5AAF616514FE"_guid;

  HRESULT OnInit() override {
    ComPtr<ISkribCSCConfigureMgr> csc;
    if (!QuerySkribCSCConfigureMgr(csc.Put())) return E_FAIL;
    ComPtr<IMVData> record;
    // The result is not checked: when the file cannot be read, record stays null, and the listener
    // added next still receives the first version that can be.
    csc->QueryConfig(kCscFileCommon, record.Put());
    csc->AddListener(kCscFileCommon, this);
    if (record) LoadCommonConfig(record.get());
    return S_OK;
  }

  HRESULT OnExit() override {
    if (!config_) return S_OK;
    ComPtr<ISkribCSCConfigureMgr> csc;
    if (!QuerySkribCSCConfigureMgr(csc.Put())) return E_FAIL;
    return csc->RemoveListener(kCscFileCommon, this);
  }

  HRESULT GetConfig(IMVData** out) override {
    if (!out || !config_) return E_INVALIDARG;
    return config_.CopyTo(out);
  }

  HRESULT GetConfigSection(BSTR name, IMVData** out) override {
    // Both section records must exist before either is handed out. They are live objects that
    // later versions write into, so a caller that keeps one sees the new values without asking
    // again.
    if (!name || !out || !input_wnd_ || !buddy_) return E_INVALIDARG;
    if (!config_) return E_FAIL;
    std::u16string_view section(name, SysStringLen(name));
    if (section == kCscSectionInputWnd) return input_wnd_.CopyTo(out);
    if (section == kCscSectionBuddy) return buddy_.CopyTo(out);
    return E_FAIL;
  }

  HRESULT QueryClientTypeFlag(DWORD id, DWORD* flag) override {
    if (!flag) return E_INVALIDARG;
    auto it = client_types_.find(id);
    // The result tells an unknown type from a flag of 0; *flag is not written here.
    if (it == client_types_.end()) return E_FAIL;
    *flag = it->second;
    return S_OK;
  }

  HRESULT GetImageUploadURL(BSTR* url) override { return FindUploadURL(kUploadImage, url); }
  HRESULT GetHeadIconUploadURL(BSTR* url) override { return FindUploadURL(kUploadHeadIcon, url); }

  HRESULT GetMaxFansCountNoTip(DWORD* count) override {
    if (!count) return E_INVALIDARG;
    *count = max_fans_;
    return S_OK;
  }

  HRESULT OnCallback(LONG, UINT_PTR key, IMVData* record) override {
    if (key != kCscFileCommon || !record) return E_FAIL;
    LoadCommonConfig(record);
    return S_OK;
  }

 private:
  // Each step needs the one before it: a file without the input-window section
  // changes nothing but the current record.
  void LoadCommonConfig(IMVData* record) {
    // Stored before anything is derived, so GetConfig and the upload addresses follow the new file
    // even when a missing section ends this method early.
    config_ = record;
    // Created once and then written in place, which keeps the object that callers already hold
    // current. A field whose item is absent from the new file keeps its earlier value.
    if (!input_wnd_) input_wnd_ = Util::Data::CreateMVData();
    if (!input_wnd_) return;
    ComPtr<IMVArray> res = config::SectionList(record, kCscSectionInputWnd, u"res");
    if (!res) return;
    ForEachItem(res.get(), [&](IMVData* item) {
      std::u16string name = config::Text(item, u"name");
      // Starts at 0 for each item and is left alone by a failed conversion, so a Count that is
      // missing or not a number stores 0, not the former limit.
      INT count = 0;
      config::SignedNumber(config::Text(item, u"Count"), &count);
      if (name == u"TopicCount") input_wnd_->Set(kCscTopicCount, count);
      if (name == u"TopicCharacterCount") input_wnd_->Set(kCscTopicCharacterCount, count);
    });

    if (!buddy_) buddy_ = Util::Data::CreateMVData();
    if (!buddy_) return;
    ComPtr<IMVArray> show = config::SectionList(record, kCscSectionBuddy, u"SkribShowInZimo");
    if (!show) return;
    ForEachItem(show.get(), [&](IMVData* item) {
      std::u16string name = config::Text(item, u"name");
      std::u16string value = config::Text(item, u"value");
      if (name == u"DaysOutNum") {
        INT days = 0;
        config::SignedNumber(value, &days);
        buddy_->Set(kCscDaysOutNum, days);
      } else if (name == u"UpdateMainPanelVasInterval") {
        DWORD interval = 0;
        config::UnsignedNumber(value, &interval);
        buddy_->Set(kCscMainPanelInterval, interval);
      }
    });

    ComPtr<IMVArray> types = config::SectionList(record, u"MsgSource", u"ClientType");
    if (!types) return;
    // Cleared only once the new list is at hand: a file without it keeps the old flags.
    client_types_.clear();
    ForEachItem(types.get(), [&](IMVData* item) {
      // A type that is missing or does not convert stays -1 and gives flag 0, as does a number
      // other than 1. Items 5/1, 5/0 and 6/2 (id/type) give flag 1 for id 5 and 0 for id 6.
      INT id = 0, type = -1;
      config::SignedNumber(config::Text(item, u"id"), &id);
      config::SignedNumber(config::Text(item, u"type"), &type);
      client_types_.emplace(static_cast<DWORD>(id), type == 1 ? 1 : 0);  // the first flag of an id stays
    });

    ComPtr<IMVArray> fans = config::SectionList(record, u"MaxFansCountNoTip", u"MaxFansCount");
    if (!fans || fans->GetCount() == 0) return;
    // 0 means no usable value: a limit that is missing, unreadable or zero leaves max_fans_ as it
    // was. With 200000 in force, "0" changes nothing and "500" makes it 500.
    DWORD limit = 0;
    config::UnsignedNumber(config::Text(config::ItemOf(fans.get(), 0).get(), u"value"), &limit);
    if (limit != 0) max_fans_ = limit;
  }

  template <class Fn>
  static void ForEachItem(IMVArray* list, Fn&& fn) {
    for (DWORD i = 0; i < list->GetCount(); ++i) {
      if (ComPtr<IMVData> item = config::ItemOf(list, i)) fn(item.get());
    }
  }

  HRESULT FindUploadURL(std::u16string_view type, BSTR* url) {
    if (!url) return E_INVALIDARG;
    // Before the first version config_ is null; SectionList passes that on as a null list, and the
    // caller gets E_FAIL.
    ComPtr<IMVArray> images = config::SectionList(config_.get(), u"ImageUploadURL", u"Image");
    if (!images) return E_FAIL;
    for (DWORD i = 0; i < images->GetCount(); ++i) {
      ComPtr<IMVData> item = config::ItemOf(images.get(), i);
      if (!item || config::Text(item.get(), u"type") != type) continue;
      std::u16string address;
      // The first item of the type decides: without a url field the search fails, even if a later
      // item of the same type has one.
      if (!item->GetAs(u"url", &address)) return E_FAIL;
      return MakeBSTR(address).CopyTo(url);
    }
    return E_FAIL;
  }

  ComPtr<IMVData> config_;
  ComPtr<IMVData> input_wnd_;
  ComPtr<IMVData> buddy_;
  std::map<DWORD, DWORD> client_types_;
  DWORD max_fans_ = kDefaultMaxFansCountNoTip;
};

SKRIB_OBJECT_ENTRY(CSkribCommonCSCMgr);

}  // namespace

BOOL GetCommonCSCMgr(ISkribCommonCSCMgr** out) {
  return out && QueryServiceByIid(ISkribCommonCSCMgr::kIid, reinterpret_cast<void**>(out));
}

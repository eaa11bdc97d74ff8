// The music chosen for a message being written: a row of at most two share items,
// each the title and singer with a close button. An item turns the piece's web
// address into a short link and then gives the inputs the text that shares it.

#include <map>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "media/api/music_share.h"
#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "social/api/url_mgr.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

constexpr char16_t kRowLayout[] = u"Skrib\\SkribMusic.xml|UploadMusicStackPanel";
constexpr char16_t kItemLayout[] = u"Skrib\\SkribMusic.xml|MusicShareItemCtrl";
constexpr char16_t kCloseReport[] = u"BD1D8B5B-0F94-48B8-820D-2A74A6B410D1";
constexpr DWORD kItemClosed = 0x10002;
constexpr std::size_t kMaxPieces = 2;

inline constexpr Key<std::u16string> kMusicSource{u"strMusicSource"};
inline constexpr Key<std::u16string> kExt{u"strExt"};

}  // namespace

struct ISkribMusicShareItemCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "7D1E0C52-94B8-4F3A-A6E1-2C58B9F0D374"_guid;
  virtual HRESULT GetMusicData(IMVData** out) = 0;

 protected:
  ~ISkribMusicShareItemCtrl() = default;
};

class CSkribMusicShareItemCtrl final : public lw::CLWControlImpl<ISkribMusicShareItemCtrl> {
 public:
  using Base = lw::CLWControlImpl<ISkribMusicShareItemCtrl>;
  static constexpr CLSID kClsid = "63D75884-F952-4140-BD07-D6AFED720612"_guid;

  CSkribMusicShareItemCtrl() { transfer_->SetHandler(&CSkribMusicShareItemCtrl::OnTransferred); }
  ~CSkribMusicShareItemCtrl() override { transfer_.Reset(); }

  HRESULT OnCreate(ILWElement* parent, IMVData* music) override {
    if (!parent || !music) return E_FAIL;
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kItemLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"MusicInfoText", &text_) || !lw::FindChildControl(self, u"CloseBtn", &close_) ||
        !lw::FindChildControl(self, u"ShareItenPanel", &panel_)) {
      return E_FAIL;
    }
    events_.Connect(close_.get(), ControlEvent::kClick, &CSkribMusicShareItemCtrl::OnClose);
    TakeRecord(music);
    return S_OK;
  }

  HRESULT Destroy() override {
    events_.DisconnectAll();
    return Base::Destroy();
  }

  HRESULT GetMusicData(IMVData** out) override {
    if (!out) return E_INVALIDARG;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (!record) return E_FAIL;
    record->Set(MusicKey::kName, name_);
    record->Set(MusicKey::kAuthor, singer_);
    record->Set(MusicKey::kId, id_);
    record->Set(MusicKey::kUrl, url_);
    record->Set(MusicKey::kSourceId, source_);
    record->Set(kMusicSource, std::u16string());
    record->Set(kExt, std::u16string());
    record->Set(MusicKey::kShortUrl, short_link_);
    *out = record.Detach();
    return S_OK;
  }

  DWORD id() const { return id_; }

 private:
  void TakeRecord(IMVData* music) {
    music->Get(MusicKey::kInputId, &input_);
    music->Get(MusicKey::kName, &name_);
    music->Get(MusicKey::kAuthor, &singer_);
    music->Get(MusicKey::kId, &id_);
    music->Get(MusicKey::kUrl, &url_);
    music->Get(MusicKey::kSourceId, &source_);
    music->Get(MusicKey::kShortUrl, &address_);
    if (auto urls = Util::Core::GetService<ISkribUrlMgr>(); urls && !address_.empty()) {
      urls->GetShortUrl(address_, transfer_.get());
    }
    if (name_.empty()) name_ = LoadPluginString(u"SkribMusic_UnknownSong");
    if (singer_.empty()) singer_ = LoadPluginString(u"SkribMusic_UnknownAuthor");
    text_->SetText(name_ + LoadPluginString(u"Skrib_Sub_Symbol") + singer_);
    Invalidate(FALSE);
  }

  // The short link of the piece's page, and the text that shares it; a failed transfer shares it without a link.
  HRESULT OnTransferred(LONG result, UINT_PTR key, IMVData* reply) {
    const char16_t* asked = reinterpret_cast<const char16_t*>(key);
    if (!asked || address_ != asked) return E_FAIL;
    short_link_.clear();
    std::u16string suffix;
    if (reply && result == CALLBACK_RESULT_SUCCEED && reply->Get(UrlKey::kShortUrlSuffix, &suffix)) {
      short_link_ = LoadPluginString(u"Skrib_URL_Prefix") + suffix;
    }
    const std::u16string jing = LoadPluginString(u"Skrib_Jing_Symbol");
    const std::u16string text = jing + LoadPluginString(u"Skrib_ShareMusic") + jing + u" " + name_ +
                                LoadPluginString(u"Skrib_Sub_Symbol") + singer_ + u" " + short_link_ + u" ";
    CMVBSTR shared(text);
    Fire(&ISkribMusicSelectEvt::OnWebMusicUrlTransFinished, input_, shared.get());
    return S_OK;
  }

  void OnClose(IMVData*) {
    ComPtr<CSkribMusicShareItemCtrl> hold(this);
    FireReport(kCloseReport);
    ComPtr<IMVData> closed = Util::Data::CreateMVData();
    closed->Set(MusicKey::kId, id_);
    RaiseEvent(kItemClosed, closed.get());
    ComPtr<ILWFrame> parent;
    GetParent(parent.Put());
    if (parent) parent->RemoveChild(QueryAs<ILWElement>(Identity()).get());
  }

  ComPtr<ILWStatic> text_;
  ComPtr<ILWButton> close_;
  ComPtr<ILWFrame> panel_;
  CControlEventSink<CSkribMusicShareItemCtrl> events_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribMusicShareItemCtrl>> transfer_{this};
  DWORD input_ = 0, id_ = 0, source_ = 0;
  std::u16string url_, name_, singer_, address_, short_link_;
};

class CSkribMusicContainer final : public lw::CLWControlImpl<ISkribMusicContainer> {
 public:
  using Base = lw::CLWControlImpl<ISkribMusicContainer>;
  static constexpr CLSID kClsid = CLSID_SkribMusicContainer;

  // The row is the layout's panel itself, which places the items side by side.
  CSkribMusicContainer() : Base(lw::kInnerFromLayout) {}

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (!parent) return E_FAIL;
    return LoadLayout(GetXtmlPathPrefix() + kRowLayout, parent);
  }

  HRESULT Destroy() override {
    events_.DisconnectAll();
    items_.clear();
    return Base::Destroy();
  }

  HRESULT AddMusic(DWORD id, IMVData* music) override {
    if (!music) return E_INVALIDARG;
    if (items_.size() >= kMaxPieces) return E_FAIL;
    const DWORD music_id = music->Value(MusicKey::kId);
    if (items_.count(music_id)) return E_FAIL;
    music->Set(MusicKey::kInputId, id);
    ComPtr<ISkribMusicShareItemCtrl> item = com::Make<CSkribMusicShareItemCtrl>();
    if (!item || FAILED(item->OnCreate(QueryAs<ILWElement>(SelfFrame()).get(), music))) {
      if (item) item->Destroy();
      return E_FAIL;
    }
    ComPtr<ILWFrame> parent;
    item->GetParent(parent.Put());
    if (!parent) AddChild(item.get());
    items_[music_id] = item;
    events_.Connect(item.get(), kMusicRowState, &CSkribMusicContainer::OnItemClosed);
    TellState();
    return S_OK;
  }

  HRESULT GetMusicList(IMVArray** out) override {
    if (!out) return E_INVALIDARG;
    ComPtr<IMVArray> list = Util::Data::CreateMVArray();
    if (!list) return E_FAIL;
    for (const auto& [id, item] : items_) {
      ComPtr<IMVData> record;
      if (SUCCEEDED(item->GetMusicData(record.Put())) && record) list->Append(record);
    }
    *out = list.Detach();
    return S_OK;
  }

  HRESULT HasMusic(BOOL* out) override { return std::as_const(*this).HasMusic(out); }
  HRESULT HasMusic(BOOL* out) const override {
    if (!out) return E_INVALIDARG;
    *out = !items_.empty();
    return S_OK;
  }

  HRESULT ClearMusic() override {
    for (auto& [id, item] : items_) {
      RemoveChild(QueryAs<ILWElement>(item.get()).get());
      item->Destroy();
    }
    items_.clear();
    TellState();
    return S_OK;
  }

 private:
  void OnItemClosed(IMVData* record) {
    if (!record) return;
    auto it = items_.find(record->Value(MusicKey::kId));
    if (it == items_.end()) return;
    ComPtr<ISkribMusicShareItemCtrl> item = it->second;
    items_.erase(it);
    TellState();
  }

  void TellState() {
    ComPtr<IMVData> state = Util::Data::CreateMVData();
    state->Set(kMusicContainerState, items_.empty() ? kMusicRowEmpty : kMusicRowFull);
    UpdateLayout();
    RaiseEvent(kMusicRowState, state.get());
  }

  std::map<DWORD, ComPtr<ISkribMusicShareItemCtrl>> items_;
  CControlEventSink<CSkribMusicContainer> events_{this};
};

SKRIB_OBJECT_ENTRY(CSkribMusicShareItemCtrl);
SKRIB_OBJECT_ENTRY(CSkribMusicContainer);
SKRIB_LW_CLASS(CSkribMusicContainer, u"SkribMusicContainer");

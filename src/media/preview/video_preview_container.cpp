/*
 * Fills the generic preview row with video units and passes their clicks on to the owner. Both
 * ways of adding a video meet in Add, which writes a record, has the base create a unit from it,
 * connects the unit's events and sizes the row again. Unit events name the unit by id; RaiseAt
 * turns that into the present index before raising the row's own event. The base keeps the units,
 * ids and layout, and reads the constants in the private part to learn how video units work.
 */
#include "media/api/video_preview_container.h"

#include "core/api/object_entry.h"
#include "core/video/api/video_pictures.h"
#include "media/preview/preview_row.h"
#include "platform/lw/api/event_sinks.h"
#include "ui/base/api/lw_class.h"

namespace {

// A row of the table that kind_ indexes: the panel layout, the picture size handed to new units
// and the picture they start with.
struct RowKind {
  const char16_t* layout;
  int width, height;
  const char16_t* first_picture;  // under the plug-in's images; null: the failed-video picture
};
// By container kind.
constexpr RowKind kRows[] = {
    {u"Skrib\\SkribVideo.xml|UploadVideoPreivewStackPanel", 53, 40, u"\\Skrib\\video\\PreviewDefault53X40.png"},
    {u"Skrib\\SkribVideo.xml|UploadVideoPreivewStackPanel", 40, 30, u"\\Skrib\\video\\PreviewDefault40X30.png"},
    {u"Skrib\\SkribVideo.xml|MsgVideoPreivewStackPanel", 80, 60, nullptr},
};

using namespace VideoUnitKey;

}  // namespace

class CSkribVideoPreviewContainer final
    : public com::Containable<
          CPreviewRow<CSkribVideoPreviewContainer, ISkribVideoPreviewContainer, ISkribVideoPreviewUnit>> {
 public:
  using Row = CPreviewRow<CSkribVideoPreviewContainer, ISkribVideoPreviewContainer, ISkribVideoPreviewUnit>;
  static constexpr CLSID kClsid = CLSID_SkribVideoPreviewContainer;

  // Gives the row a kind before SetContainerType is called, since adding a unit indexes kRows with
  // kind_ directly.
  CSkribVideoPreviewContainer() { kind_ = EPREVIEWUNIT_MSG; }

  HRESULT Destroy() override {
    // Events are cut off first, so that no unit calls into the row while units and panel are being
    // released.
    events_.DisconnectAll();
    units_.clear();
    panel_.Reset();
    return Row::Destroy();
  }

  HRESULT AddVideoInfo(IMVData* video) override {
    if (!video) return E_FAIL;
    const RowKind& row = kRows[kind_];
    const std::u16string first = row.first_picture ? GetResPathPrefix() + row.first_picture
                                                   : std::u16string(SKVideo::API::GetFailedVideoPicPath());
    // The first picture only bridges the unit's creation: since video is passed along, Add then
    // calls SetVideoInfo, which puts the cached or default picture in its place.
    Add(video->Value(ParsedVideoKey::kTitle), first, video->Value(ParsedVideoKey::kMiniPicUrl),
        video->Value(ParsedVideoKey::kPlayerUrl), video->Value(ParsedVideoKey::kRealUrl), video);
    return S_OK;
  }

  HRESULT GetUnitVideoInfo(DWORD index, IMVData** out) override {
    // S_OK means only that the index and pointer were accepted. A unit without a record leaves
    // null in out, so callers should test the pointer.
    return GetAt(index, &ISkribVideoPreviewUnit::GetVideoInfo, out);
  }

  HRESULT AddVideo(BSTR title, BSTR mini_pic_path, BSTR mini_pic_url, BSTR play_url, BSTR real_url) override {
    // Only the picture path is required here; the other texts may be empty. Such a unit has no
    // video record for GetUnitVideoInfo to return.
    if (SysStringLen(mini_pic_path) == 0) return E_FAIL;
    Add(CMVBSTR(title).Str(), CMVBSTR(mini_pic_path).Str(), CMVBSTR(mini_pic_url).Str(), CMVBSTR(play_url).Str(),
        CMVBSTR(real_url).Str(), nullptr);
    return S_OK;
  }

  HRESULT SetUnitMiniPicPath(DWORD index, BSTR path) override {
    return SetTextAt(index, &ISkribVideoPreviewUnit::SetMiniPicPath, path);
  }
  HRESULT GetUnitMiniPicPath(DWORD index, BSTR* out) override {
    return GetAt(index, &ISkribVideoPreviewUnit::GetMiniPicPath, out);
  }
  HRESULT SetUnitMiniPicUrl(DWORD index, BSTR url) override {
    return SetTextAt(index, &ISkribVideoPreviewUnit::SetMiniPicUrl, url);
  }
  HRESULT GetUnitMiniPicUrl(DWORD index, BSTR* out) override {
    return GetAt(index, &ISkribVideoPreviewUnit::GetMiniPicUrl, out);
  }
  HRESULT ShowUnitDownloading(DWORD index, BOOL show) override {
    return ForwardAt(index, &ISkribVideoPreviewUnit::ShowDownloading, show);
  }
  HRESULT HideUnitPlayIcon(DWORD index, BOOL hide) override {
    return ForwardAt(index, &ISkribVideoPreviewUnit::HidePlayIcon, hide);
  }

  HRESULT GetNextUnitId(DWORD* out) override {
    // The id the next unit will get, not a count: after adding three units and removing one it is
    // still 3.
    if (!out) return E_INVALIDARG;
    *out = next_id_;
    return S_OK;
  }

  HRESULT SetViewVideoTip(BOOL show) override {
    return SetTip(show, u"Skrib_Msg_ViewVideo_Tooltip", &ISkribVideoPreviewUnit::SetToolTip);
  }

  HRESULT SetContainerRect(LONG left, LONG top, LONG right, LONG bottom) override {
    // Only a change of width sizes the row again. Five units of 84 by 64 without margins need 420;
    // in a room 300 wide three fit on a line, so the row becomes two lines, 252 by 128.
    SetRoom(RECT{left, top, right, bottom});
    return S_OK;
  }

  HRESULT HasUnits(BOOL* out) override {
    if (!out) return E_FAIL;
    *out = units_.empty() ? FALSE : TRUE;
    return S_OK;
  }

 private:
  // Lets the base reach the private constants below and events_.
  friend Row;
  static constexpr CLSID kUnitClsid = CLSID_SkribVideoPreviewUnit;
  static constexpr auto kUnitIdOf = &ISkribVideoPreviewUnit::GetId;
  static constexpr DWORD kUnitDeleteEvent = kVideoUnitDelete;
  static constexpr auto kRemovedText = &ISkribVideoPreviewUnit::GetMiniPicUrl;
  static constexpr DWORD kRemovedEvent = kVideoPreviewRemoved;
  // One key serves twice: the base reads the address from the unit's delete request under it and
  // raises the removal with it. A request lacking the key is ignored.
  static constexpr const Key<std::u16string>& kRemovedKey = kMiniPicUrl;
  static constexpr bool kOneLineWithoutRoom = false;
  // SetContainerType stores a kind only if this returns a layout, which keeps kind_ within kRows.
  static const char16_t* RowLayout(DWORD kind) { return kind < std::size(kRows) ? kRows[kind].layout : nullptr; }

  void Add(const std::u16string& title, const std::u16string& path, const std::u16string& url,
           const std::u16string& play, const std::u16string& real, IMVData* video) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (!record) return;
    // Filled before AppendUnit, because the unit reads the record while it is being created.
    record->Set(kTitle, title);
    record->Set(kMiniPicPath, path);
    record->Set(kMiniPicUrl, url);
    record->Set(kPlayUrl, play);
    record->Set(kRealUrl, real);
    ComPtr<ISkribVideoPreviewUnit> unit = AppendUnit(record.get(), kRows[kind_].width, kRows[kind_].height);
    if (!unit) return;
    // Has to follow creation: it sets the unit's picture, and the child that shows it is found
    // only then.
    if (video) unit->SetVideoInfo(video);
    events_.Connect(unit.get(), kVideoUnitRightClick, &CSkribVideoPreviewContainer::OnUnitRightClick);
    events_.Connect(unit.get(), kVideoUnitClick, &CSkribVideoPreviewContainer::OnUnitClick);
    LayoutUnits();
  }

  void RaiseAt(DWORD event, IMVData* record) {
    std::u16string title, path, url, play, real;
    DWORD id = 0;
    if (!record || !record->Get(kTitle, &title) || !record->Get(kMiniPicPath, &path) ||
        !record->Get(kMiniPicUrl, &url) || !record->Get(kPlayUrl, &play) || !record->Get(kRealUrl, &real) ||
        !record->Get(kUnitId, &id)) {
      return;
    }
    ComPtr<IMVData> out = Util::Data::CreateMVData();
    out->Set(kTitle, title);
    out->Set(kMiniPicPath, path);
    out->Set(kMiniPicUrl, url);
    out->Set(kPlayUrl, play);
    out->Set(kRealUrl, real);
    // Computed at the time of the click. With ids 0, 1 and 2, once unit 0 is removed a click on
    // unit 2 reports index 1.
    out->Set(kUnitIndex, FindUnitIndexById(id));
    RaiseEvent(event, out.get());
  }
  void OnUnitClick(IMVData* record) { RaiseAt(kVideoPreviewClick, record); }
  void OnUnitRightClick(IMVData* record) { RaiseAt(kVideoPreviewRightClick, record); }

  CControlEventSink<CSkribVideoPreviewContainer> events_{this};
};

SKRIB_OBJECT_ENTRY(CSkribVideoPreviewContainer);
SKRIB_LW_CLASS(CSkribVideoPreviewContainer, u"SkribVideoPreviewContainer");

/*
 * Shows in each buddy row the flag that extensions supply: a picture or short animation, a news
 * line and tooltips. Attach finds the row's controls and asks for its data; later the three sinks
 * (Newest, Notify, Bits) lead back to Refresh, which asks the extensions and passes the answer to
 * Show. One timer moves the animations of all rows. The sinks hold a plain pointer to their owner,
 * which the destructor clears through Detach.
 */
#include "zimo/windows/buddy_flags.h"

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/events.h"
#include "platform/lw/api/frame.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/control_bits.h"
#include "platform/services/extension_point.h"
#include "platform/services/face_service.h"
#include "platform/services/host_ext_mgr.h"
#include "src/timeline/api/buddy_newest_evt.h"
#include "zimo/core/host_core.h"

namespace zimo {

namespace {

constexpr DWORD kFrameMs = 100;
constexpr DWORD kFrameTimer = 1;
constexpr char16_t kDefaultKind[] = u"default";
constexpr char16_t kTimestampKind[] = u"timestamp";
constexpr char16_t kFaceLabel[] = u"Face";
constexpr LONG kFaceSize = 16;

inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<ComPtr<IMVArray>> kIcons{u"arIcons"};
inline constexpr Key<std::u16string> kText{u"text"};
inline constexpr Key<std::u16string> kTextToolTip{u"textToolTip"};
inline constexpr Key<std::u16string> kToolTip{u"toolTip"};
inline constexpr Key<DWORD> kTimeStamp{u"dwTimeStamp"};

// The question put to an extension: the record tells it which buddy is meant.
ComPtr<IMVData> Context(DWORD uin) {
  ComPtr<IMVData> context = Util::Data::CreateMVData();
  context->Set(kUin, uin);
  return context;
}

}  // namespace

/// Hears that the plug-in's newest messages of some buddies changed, the saved ones
/// read at its first refresh among them: their rows ask for their flags again.
class BuddyFlags::Newest final : public com::Object<ISkribBuddyNewestEvt> {
 public:
  explicit Newest(BuddyFlags* owner) : owner_(owner) {}
  void Detach() { owner_ = nullptr; }

  HRESULT OnNewestMsgUpdate(IMVArray* uins, int) override {
    // owner_ is looked at again before each Refresh, because Refresh calls into extensions and
    // Detach may have run by the time it returns.
    for (DWORD i = 0; owner_ && uins && i < uins->GetCount(); ++i) {
      DWORD uin = 0;
      if (!uins->GetAt(i, &uin)) continue;
      owner_->Refresh(uin, kDefaultKind);
      if (owner_) owner_->Refresh(uin, kTimestampKind);
    }
    return S_OK;
  }
  HRESULT OnImagePreviewDownloadComplete(BYTE, BSTR, BSTR) override { return S_OK; }
  HRESULT OnSkribClicked(DWORD, DWORD) override { return S_OK; }
  HRESULT OnGroupMsgUpdate(IMVArray*, int, DWORD) override { return S_OK; }

 private:
  BuddyFlags* owner_;
};

// What is held for one attached buddy. `flag` is set in every kept row, while `signature` and
// `news` may be null. `frame` is an index into `pictures`, and 0 when there are none.
struct BuddyFlags::Row {
  DWORD uin = 0;
  ComPtr<ILWImageStatic> flag;
  ComPtr<ILWStatic> signature;
  ComPtr<ILWRichStatic> news;
  // Kept to put the buddy's own signature back when the flag goes.
  std::u16string own_signature;
  std::vector<std::u16string> pictures;
  size_t frame = 0;
  DWORD time_stamp = 0;
};

/// Hears the plug-in ask for a buddy's flag again.
class BuddyFlags::Notify final : public com::Object<IHostExtensionNotify> {
 public:
  explicit Notify(BuddyFlags* owner) : owner_(owner) {}
  void Detach() { owner_ = nullptr; }

  HRESULT OnNotify(REFGUID, REFGUID, LPCWSTR name, IMVData* data) override {
    if (!owner_ || !data) return S_OK;
    // A null name becomes an empty kind, which Refresh takes as the default one.
    owner_->Refresh(data->Value(kUin), name ? std::u16string_view(name) : std::u16string_view());
    return S_OK;
  }

 private:
  BuddyFlags* owner_;
};

/// Hears that the servers turned a switch: what the extensions show may follow it (the
/// microblog's own switch hides every flag), so each row asks again.
class BuddyFlags::Bits final : public com::Object<IMVServerCtrlBitEvt> {
 public:
  explicit Bits(BuddyFlags* owner) : owner_(owner) {}
  void Detach() { owner_ = nullptr; }

  HRESULT OnCtrlBitChanged(DWORD) override {
    if (owner_) owner_->RefreshAll();
    return S_OK;
  }
  HRESULT OnReserved1() override { return S_OK; }
  HRESULT OnReserved2() override { return S_OK; }

 private:
  BuddyFlags* owner_;
};

// Without a core nothing is registered, and Refresh and OnClick return at once.
BuddyFlags::BuddyFlags(CHostCore* core)
    : core_(core), notify_(com::Make<Notify>(this)), newest_(com::Make<Newest>(this)), bits_(com::Make<Bits>(this)) {
  if (core_) {
    core_->RegisterExtension(HostExtPoint::kBuddyFlag, HostExtPoint::kBuddyFlagConsumer, 0,
                             static_cast<IHostExtensionNotify*>(notify_.get()));
    core_->RegisterExtension(ISkribBuddyNewestEvt::kIid, GUID_NULL, 0,
                             static_cast<ISkribBuddyNewestEvt*>(newest_.get()));
    core_->RegisterExtension(IMVServerCtrlBitEvt::kIid, GUID_NULL, 0, static_cast<IMVServerCtrlBitEvt*>(bits_.get()));
  }
}

BuddyFlags::~BuddyFlags() {
  // While the core is stopping the sinks stay registered; the Detach calls below then keep late
  // events from reaching this object.
  if (core_ && !core_->stopping()) {
    core_->UnregisterExtension(HostExtPoint::kBuddyFlag, static_cast<IHostExtensionNotify*>(notify_.get()));
    core_->UnregisterExtension(ISkribBuddyNewestEvt::kIid, static_cast<ISkribBuddyNewestEvt*>(newest_.get()));
    core_->UnregisterExtension(IMVServerCtrlBitEvt::kIid, static_cast<IMVServerCtrlBitEvt*>(bits_.get()));
  }
  notify_->Detach();
  newest_->Detach();
  bits_->Detach();
  Clear();
}

void BuddyFlags::RefreshAll() {
  // The numbers are copied first, since Refresh calls extensions, and a change to rows_ from there
  // would break a running loop over the map.
  std::vector<DWORD> uins;
  for (const auto& [uin, row] : rows_) uins.push_back(uin);
  for (DWORD uin : uins) {
    Refresh(uin, kDefaultKind);
    Refresh(uin, kTimestampKind);
  }
}

void BuddyFlags::Attach(DWORD uin, ILWFrame* row, std::u16string signature) {
  if (!uin || !row) return;
  auto held = std::make_unique<Row>();
  held->uin = uin;
  held->own_signature = std::move(signature);
  lw::FindChildAs(row, u"BuddyFlag", &held->flag);
  lw::FindChildAs(row, u"BuddySignature", &held->signature);
  lw::FindChildAs(row, u"BuddyNews", &held->news);
  // A row without a flag control is not kept, so the other methods can use `flag` without a test.
  if (!held->flag) return;
  if (auto events = QueryAs<ILWControlEvents>(held->flag.get())) {
    // The relay holds the buddy's number and not the Row, so it still works after the same buddy
    // is attached again. It also holds `this`, which is why Clear has to reset it.
    auto relay = lw::MakeControlEventRelay([this, uin](DWORD, ILWElement*, IMVData*) {
      OnClick(uin);
      return S_OK;
    });
    events->AdviseEvent(ToId(ControlEvent::kClick), relay.get());
    relays_.push_back(relay);
  }
  // Stored before the first Refresh, which finds the row by its number.
  rows_[uin] = std::move(held);
  Refresh(uin, kDefaultKind);
  Refresh(uin, kTimestampKind);
}

// The relays are reset first, as a control may live longer than its row here. With ticking_ back
// at false, the next animation starts the timer again.
void BuddyFlags::Clear() {
  for (const auto& relay : relays_) lw::ResetRelay(relay.get());
  relays_.clear();
  rows_.clear();
  timer_.Erase();
  ticking_ = false;
}

// Asks for one kind of data about one buddy; any kind but "timestamp" counts as the default. An
// unknown buddy is ignored.
void BuddyFlags::Refresh(DWORD uin, std::u16string_view kind) {
  auto found = rows_.find(uin);
  if (found == rows_.end() || !core_) return;
  Row& row = *found->second;
  const bool timestamp = kind == kTimestampKind;
  ComPtr<IMVData> context = Context(uin);
  CMVBSTR asked(timestamp ? kTimestampKind : kDefaultKind);
  ComPtr<IMVData> flag;
  core_->managers().Each<IHostExtensionItem>(HostExtPoint::kBuddyFlag, [&](IHostExtensionItem* point) {
    ComPtr<IMVData> given;
    // The first extension that gives data wins. Each still visits the others, but they are not
    // asked.
    if (!flag && SUCCEEDED(point->GetData(0, asked, context.get(), given.Put())) && given) flag = given;
  });
  if (timestamp) {
    // A time stamp is only stored for TimeStampOf and changes nothing on screen; no answer resets
    // it to 0.
    row.time_stamp = flag ? flag->Value(kTimeStamp) : 0;
    return;
  }
  Show(row, flag.get());
}

void BuddyFlags::Show(Row& row, IMVData* flag) {
  std::vector<std::u16string> pictures;
  ComPtr<IMVArray> icons;
  if (flag && flag->Get(kIcons, &icons) && icons) {
    for (DWORD i = 0; i < icons->GetCount(); ++i) {
      std::u16string picture;
      if (icons->GetAt(i, &picture)) pictures.push_back(picture);
    }
  }
  // The still flag is the picture a running animation rests on: the animation plays on.
  const bool playing = row.frame + 1 < row.pictures.size();
  // With pictures a, b, c at frame 1, an answer of just c leaves the animation running, as it ends
  // on c anyway. Any other answer replaces the pictures and starts at frame 0, even the same a, b,
  // c again.
  if (!(playing && pictures.size() == 1 && pictures.front() == row.pictures.back())) {
    row.pictures = std::move(pictures);
    row.frame = 0;
  }
  auto frame = QueryAs<ILWFrame>(row.flag.get());
  // No pictures means no flag, whatever text came with the answer: the row goes back to the
  // buddy's own signature.
  if (row.pictures.empty()) {
    frame->SetHidden(TRUE);
    if (row.news) QueryAs<ILWFrame>(row.news.get())->SetHidden(TRUE);
    if (row.signature) {
      row.signature->SetText(row.own_signature);
      QueryAs<ILWFrame>(row.signature.get())->SetToolTip(row.own_signature);
      QueryAs<ILWFrame>(row.signature.get())->SetHidden(FALSE);
    }
    return;
  }
  row.flag->SetImage(row.pictures[row.frame]);
  // `flag` is not null here: a null one gives no pictures, and the branch above has returned.
  frame->SetToolTip(flag->Value(kToolTip));
  frame->SetHidden(FALSE);
  // A row with a news control shows it in place of the signature. A row without one has the flag's
  // text written into the signature control.
  if (row.news) {
    ShowNews(row.news.get(), flag->Value(kText));
    QueryAs<ILWFrame>(row.news.get())->SetToolTip(flag->Value(kTextToolTip));
    QueryAs<ILWFrame>(row.news.get())->SetHidden(FALSE);
    if (row.signature) QueryAs<ILWFrame>(row.signature.get())->SetHidden(TRUE);
  } else if (row.signature) {
    row.signature->SetText(flag->Value(kText));
    QueryAs<ILWFrame>(row.signature.get())->SetToolTip(flag->Value(kTextToolTip));
  }
  // One timer serves all rows, so a row that joins while it runs may show its first picture for
  // less than 100 ms.
  if (row.pictures.size() > 1 && !ticking_) {
    ticking_ = true;
    timer_.SetInterval(kFrameMs, kFrameTimer);
  }
}

// The news line as the list shows any text: a face's code stands as the face's picture.
void BuddyFlags::ShowNews(ILWRichStatic* news, const std::u16string& text) {
  news->Clear();
  ComPtr<IFaceService> faces;
  if (core_) core_->QueryService(IFaceService::kIid, faces.PutVoid());
  const INT length = static_cast<INT>(text.size());
  // Start of the text not yet appended; flush sends what lies between it and `to`.
  INT plain = 0;
  auto flush = [&](INT to) {
    if (to > plain) news->AppendText(std::u16string_view(text).substr(plain, to - plain), 0, {}, {});
  };
  for (INT at = 0; faces && at < length; ++at) {
    INT end = 0;
    // An `end` not past `at` must be refused, or the step to end - 1 below could go back and loop
    // without end. Without a face service the loop does not run and the text goes in as it is.
    if (text[at] != u'/' || FAILED(faces->MatchFaceCode(text, at, at + 1, &end)) || end <= at) continue;
    ComPtr<IFaceInfo> face;
    CMVBSTR image;
    if (FAILED(faces->GetFaceByText(CMVBSTR(text.substr(at, end - at)), face.Put())) || !face ||
        FAILED(face->GetImagePath(&image)) || image.Length() == 0)
      continue;
    flush(at);
    news->AppendImage(image.Str(), kFaceSize, kFaceSize, kFaceLabel);
    plain = end;
    // The loop's own ++at then lands on `end`. If the face code in "ok /x!" is "/x", at is 3 and
    // end is 5: "ok " goes in, then the picture, and the last flush adds "!".
    at = end - 1;
  }
  flush(length);
}

// Animations run once and rest on their last picture. With a, b, c, Show puts up a, the first tick
// b and the second c; no row then has a picture left, so the timer stops until Show needs it
// again.
void BuddyFlags::OnTick() {
  bool more = false;
  for (auto& [uin, row] : rows_) {
    if (row->frame + 1 >= row->pictures.size()) continue;
    ++row->frame;
    row->flag->SetImage(row->pictures[row->frame]);
    more = more || row->frame + 1 < row->pictures.size();
  }
  if (!more) {
    timer_.Erase(kFrameTimer);
    ticking_ = false;
  }
}

// Unlike in Refresh, every extension at the point gets the click, with the buddy's number in the
// context.
void BuddyFlags::OnClick(DWORD uin) {
  if (!core_) return;
  ComPtr<IMVData> context = Context(uin);
  core_->managers().Each<IHostExtensionItem>(
      HostExtPoint::kBuddyFlag, [&](IHostExtensionItem* point) { point->OnCommand(0, 0, 0, context.get()); });
}

std::vector<std::u16string> BuddyFlags::PicturesOf(DWORD uin) const {
  auto found = rows_.find(uin);
  return found == rows_.end() ? std::vector<std::u16string>{} : found->second->pictures;
}

// Empty for a buddy that is not attached as well as for one without a flag.
std::u16string BuddyFlags::ShownPicture(DWORD uin) const {
  auto found = rows_.find(uin);
  if (found == rows_.end() || found->second->pictures.empty()) return {};
  return found->second->pictures[found->second->frame];
}

// 0 stands both for an unknown buddy and for one without a time stamp.
DWORD BuddyFlags::TimeStampOf(DWORD uin) const {
  auto found = rows_.find(uin);
  return found == rows_.end() ? 0 : found->second->time_stamp;
}

}  // namespace zimo

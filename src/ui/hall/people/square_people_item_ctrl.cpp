// The people list's row: a people row that can show the user's newest broadcast
// (its text, media, time and source) or a line of text in its place.

#include "core/text/api/time_text.h"
#include "timeline/api/msg_record_keys.h"
#include "ui/base/api/msg_rich_static.h"
#include "ui/base/api/rich_media_ctrl.h"
#include "ui/hall/api/people_pages.h"
#include "ui/search/api/people_row_base.h"

namespace {

// The follow and unfollow reports of the relation buttons, by the tab the row is on.
struct ContextReports {
  // Matched against the value last given to SetPageContext; a row on a tab that this table lacks
  // sends no relation report.
  int context;
  const char16_t* followed;
  const char16_t* unfollowed;
};
constexpr ContextReports kContextReports[] = {
    {kTabZimoFriends, u"0x8002427", u"0x8002428"},
    {kTabSameIp, u"0x800242b", u"0x800242c"},
    {kTabFamous, u"0x800242f", u"0x8002430"},
};

inline constexpr Key<DWORD> kRelationEvent{u"sCallBackEvent"};

}  // namespace

class CMVSquarePeopleItemCtrl final
    : public people_row::CPeopleRowBase<CMVSquarePeopleItemCtrl, ISkribSquarePeopleItemCtrl> {
 public:
  static constexpr CLSID kClsid = "5F3CCD66-E7D9-4EE1-9E3C-F051C8CEA887"_guid;
  static constexpr const char16_t* kLayout = u"\\Skrib\\SearchCtrl.xml|PeopleItem";
  static constexpr auto kRelationScene = RelationScene::kUserCard;

  // The results of the lookups are not checked and the answer is true in any case, so each of
  // these pointers may stay null in a layout without that child. The methods below test them for
  // that reason.
  bool BindExtras(ILWFrame* self) {
    lw::FindChildAs(self, u"RichMediaCtrl", &media_);
    lw::FindChildAs(self, u"Content", &content_);
    lw::FindChildAs(self, u"MsgSource", &source_);
    lw::FindChildAs(self, u"DockPanel", &dock_);
    return true;
  }

  // The event code is read from the record and picks the column, the row's context picks the line:
  // a finished follow on kTabFamous reports 0x800242f, a finished unfollow there 0x8002430. Other
  // events pass without a report.
  void OnRelationDone(IMVData* record) {
    if (!record) return;
    const DWORD event = record->Value(kRelationEvent);
    for (const ContextReports& r : kContextReports) {
      if (r.context != context_) continue;
      if (event == kRelationFollowDone) FireReport(r.followed);
      if (event == kRelationUnfollowDone) FireReport(r.unfollowed);
    }
  }

  HRESULT SetData(IMVData* user) override { return SetUser(user); }
  HRESULT Relayout(BOOL, BOOL) override {
    ArrangeNickLine();
    return S_OK;
  }
  // Only a change of what shows lays the row out again: the list tells every row at once.
  HRESULT ShowMessage(BOOL show) override {
    show_message_ = show;
    const bool hide = !show;
    // The test reads the frames' real state and not the stored flag, so showing works again after
    // SetMsgSourceText has hidden both frames without touching show_message_.
    if (!Changes(content_.get(), hide) && !Changes(media_.get(), hide)) return S_OK;
    if (content_) content_->SetHidden(hide ? TRUE : FALSE);
    if (media_) media_->SetHidden(hide ? TRUE : FALSE);
    UpdateLayout();
    return S_OK;
  }
  HRESULT SetMessage(IMVData* message) override {
    if (!message) return E_INVALIDARG;
    if (content_) content_->SetMsgData(message, 0);
    if (media_) {
      // The old message's media is released before the new data goes in, because rows are refilled
      // with other messages.
      media_->ReleaseMedia();
      media_->SetMsgData(message);
    }
    if (source_) {
      CMVBSTR time;
      FormatMsgTimeText(message->Value(MsgRecKey::kTime), time);
      source_->SetText(std::u16string(time.View()) + u" " + LoadPluginString(u"SkribItem_From") +
                       message->Value(MsgRecKey::kSourceText));
    }
    return S_OK;
  }
  HRESULT ShowMsgSource(BOOL show) override {
    show_source_ = show;
    // Changes is false for a null frame, so source_ can be used below without a test of its own.
    if (!Changes(source_.get(), !show)) return S_OK;
    source_->SetHidden(show ? FALSE : TRUE);
    UpdateLayout();
    return S_OK;
  }
  // The text goes into the source line, and the message's own parts are hidden to make room.
  // Whether the source line itself shows is left to ShowMsgSource.
  HRESULT SetMsgSourceText(std::u16string_view text) override {
    if (content_) content_->SetHidden(TRUE);
    if (media_) media_->SetHidden(TRUE);
    if (source_) source_->SetText(text);
    return S_OK;
  }
  HRESULT UpdateRelationButtons() override {
    relation_.UpdateRelationMenuButtons();
    // 1 is S_FALSE: it passes SUCCEEDED but does not equal S_OK.
    return 1;
  }
  // Empties the parts but leaves their visibility and the layout as they are.
  HRESULT ClearMessage() override {
    if (content_) content_->Clear();
    if (media_) media_->ReleaseMedia();
    if (source_) source_->SetText(u"");
    return 1;
  }
  HRESULT SetPageContext(int context) override {
    context_ = context;
    return S_OK;
  }

 private:
  // True when the frame exists and its hidden state differs from the wanted one: hide = true on a
  // frame already hidden gives false.
  template <class I>
  static bool Changes(I* frame, bool hide) {
    return frame && people_row::Hidden(frame) != hide;
  }

  int context_ = 0;
  BOOL show_message_ = FALSE, show_source_ = FALSE;
  ComPtr<ISkribRichMediaCtrl> media_;
  ComPtr<ISkribMsgRichStatic> content_;
  ComPtr<ILWStatic> source_;
  ComPtr<ILWFrame> dock_;
};

SKRIB_OBJECT_ENTRY(CMVSquarePeopleItemCtrl);
SKRIB_OBJECT_ALIAS(CMVSquarePeopleItemCtrl, ISkribSquarePeopleItemCtrl::kIid);
SKRIB_LW_CLASS(CMVSquarePeopleItemCtrl, u"SkribSquarePeopleItemCtrl");

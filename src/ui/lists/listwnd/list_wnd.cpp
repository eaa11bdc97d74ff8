// The create and edit window of a named list. The form keeps the values it
// started from, so that an edit sends only a changed list and closing asks before
// changes are lost. The server's refusals mark the fields it named; a prompt
// blink draws the eye to every field that is wrong.

#include "ui/lists/listwnd/list_wnd.h"

#include <string>

#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/dialogs/api/message_box.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/request_keys.h"
#include "platform/com/bstr.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/taskline/callback_sink.h"
#include "social/api/lists/list_keys.h"
#include "social/api/lists/list_mgr.h"
#include "ui/base/api/layout_loading.h"
#include "ui/lists/common/list_events.h"
#include "ui/lists/common/window_place.h"
#include "ui/lists/listwnd/list_form_rules.h"

namespace {

using namespace lists_ui;

constexpr char16_t kLayout[] = u"\\Skrib\\SkribList.xml|CreatList";
// The visibility is held as one of these two texts so it can be compared with saved_view_; the
// request carries a BOOL derived from it instead.
constexpr char16_t kPublic[] = u"AllCanSee";
constexpr char16_t kPrivate[] = u"OnlyToMyself";

constexpr COLORREF kPromptNormal = 0xFF7D7D7D;
constexpr COLORREF kPromptError = 0xFFE56C0A;
constexpr DWORD kBlinkMs = 100;
constexpr DWORD kBlinkTimer = 1;
constexpr LONG kMaxDescriptionLines = 12;
constexpr LONG kFallbackVisibleLines = 4;
// Covers the four values that OnListInfoLoaded reads back from the list object; a field added
// there has to be requested here as well.
constexpr DWORD kInfoFields = ListAttr::kStatus | ListAttr::kName | ListAttr::kDesc | ListAttr::kTag;

constexpr BYTE kResultFieldsRefused = 93;
constexpr BYTE kResultTooMany = 98;
constexpr WORD kFieldName = 25001, kFieldDesc = 25002, kFieldTag = 25006;

constexpr UINT kWarningBox = 0x30;
constexpr UINT kRetryBox = kMbIconStop | kMbRetryCancel;
constexpr UINT kYesNoBox = 0x44;
constexpr LONG kEscapeKey = 27;
constexpr LONG kAKey = 'A';

// Deferred work, after the event that caused it has returned.
enum Deferred : DWORD { kTextChanged = 1, kDescriptionChanged = 3, kLoadList = 4 };

// Bits of rejected_, set per refused field and tested one by one while the prompts blink: a
// refused name and tag together give 1 | 2 = 3.
enum RejectedBit : BYTE { kNameBit = 1, kTagBit = 2, kDescBit = 4 };

enum class Mode { kCreate = 1, kEdit = 2 };

// The report ids of one mode. ModeReports picks the set, so the handlers fire the right id without
// testing the mode themselves.
struct Reports {
  const char16_t* view;
  const char16_t* commit;
  const char16_t* cancel;
  const char16_t* yes;
  const char16_t* no;
};
constexpr Reports kCreateReports{u"0x8001ab9", u"0x8001aba", u"0x8001abb", u"0x8001abc", u"0x8001abd"};
constexpr Reports kEditReports{u"0x8001ac1", u"0x8001ac2", u"0x8001ac3", u"0x8001ac4", u"0x8001ac5"};

inline constexpr Key<bool> kExitProgram{u"bExitProgram"};
inline constexpr Key<BOOL> kCancelClose{u"bCancelClose"};

std::u16string TextOf(ILWEdit* edit) {
  std::u16string text;
  if (edit) edit->GetText(&text);
  return text;
}

}  // namespace

// OnCreate loads the layout, fills the form and connects the handlers; in edit mode the list's
// values arrive later through info_. Edits are compared with the saved_ texts, a commit goes
// through ValidateForm and SubmitList, and the answer returns through created_ or edited_. Destroy
// sets closed_, which replies, deferred work and code resuming after a message box test before
// they touch the window again.
class CListWnd final : public lw::CLWWindowImpl<IListWnd> {
 public:
  using Base = lw::CLWWindowImpl<IListWnd>;
  static constexpr CLSID kClsid = "B0651E90-2458-414E-8646-832A520E3841"_guid;

  CListWnd() {
    info_->SetHandler(&CListWnd::OnListInfoLoaded);
    created_->SetHandler(&CListWnd::OnCreateListResult);
    edited_->SetHandler(&CListWnd::OnEditListResult);
  }
  // The timer's callbacks capture this, so it is reset here too, for an object that goes away
  // without Destroy having run.
  ~CListWnd() override { timer_.Reset(); }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    // Each of these children is required, because later code uses them without a null test.
    // TitleText below is the optional one, and SetWindowTitle checks for it.
    if (!lw::FindChildAs(self, u"Field_ListName", &name_) ||
        !lw::FindChildAs(self, u"Field_ListDescription", &description_) ||
        !lw::FindChildAs(self, u"Field_ListTag", &tags_) || !lw::FindChildAs(self, u"ViewOption", &view_option_) ||
        !lw::FindChildAs(self, u"Commit", &commit_) || !lw::FindChildAs(self, u"CloseWindow", &cancel_) ||
        !lw::FindChildAs(self, u"EditCtrl", &edit_ctrl_) || !lw::FindChildAs(self, u"LoadingFrame", &loading_frame_) ||
        !lw::FindChildAs(self, u"NamePrompt", &name_prompt_) || !lw::FindChildAs(self, u"DesPrompt", &desc_prompt_) ||
        !lw::FindChildAs(self, u"TagPrompt", &tag_prompt_) ||
        !lw::FindChildAs(self, u"LoadingPanel", &loading_panel_) ||
        !lw::FindChildAs(self, u"closebutton", &close_button_)) {
      return E_FAIL;
    }
    lw::FindChildAs(self, u"TitleText", &title_);
    const INT left = init ? init->Value(ListWndKey::kLeft, INT{0}) : 0;
    const INT top = init ? init->Value(ListWndKey::kTop, INT{0}) : 0;
    // Without init data the key is 0, the position is 0, 0 and the mode is edit. Key and mode must
    // be set before InitForm, which chooses its title and whether to load by them.
    key_ = init ? init->Value(ListWndKey::kKey) : 0;
    mode_ = init && init->Value(ListWndKey::kCreate, BOOL{FALSE}) ? Mode::kCreate : Mode::kEdit;
    if (FAILED(Create(nullptr, RECT{}, kWindowNormal))) return E_FAIL;
    visible_lines_ = CountVisibleDescriptionLines();
    // In edit mode this posts the load instead of running it, so the list's values are requested
    // after OnCreate has returned and the handlers below are connected.
    InitForm();
    events_.Connect(commit_.get(), ControlEvent::kClick, &CListWnd::OnCommitClick);
    events_.Connect(cancel_.get(), ControlEvent::kClick, &CListWnd::OnCloseWindowClick);
    events_.Connect(close_button_.get(), ControlEvent::kClick, &CListWnd::OnCloseButtonClick);
    events_.Connect(name_.get(), ControlEvent::kEditChanged, &CListWnd::OnFieldChanged);
    events_.Connect(tags_.get(), ControlEvent::kEditChanged, &CListWnd::OnFieldChanged);
    events_.Connect(description_.get(), ControlEvent::kEditChanged, &CListWnd::OnDescriptionChanged);
    events_.Connect(view_option_.get(), ControlEvent::kCheckChanged, &CListWnd::OnViewOptionChanged);
    events_.Connect(Identity(), ControlEvent::kCloseQuery, &CListWnd::OnCloseQuery);
    list_events_->on_delete = [this](UINT64 id) { OnListDeleted(id); };
    list_events_->Start();
    UpdateLayout();
    BringToFront();
    ShowWindow(kShowNormal);
    // Placed once shown, where the platform no longer chooses the place itself.
    if (left == -1 && top == -1) {
      // Both coordinates must be -1 to centre the window; -1 and 40 is taken as a real point and
      // fitted into the work area.
      CenterWindow(nullptr);
    } else {
      MoveInsideWorkArea(this, POINT{left, top});
    }
    name_->SetFocus();
    return S_OK;
  }

  HRESULT Destroy() override {
    // Set before the rest of the teardown, so that a reply or timer callback arriving from here on
    // returns without using the controls.
    closed_ = true;
    timer_.Reset();
    list_events_->Stop();
    events_.DisconnectAll();
    list_.Reset();
    return Base::Destroy();
  }

  // IListWnd
  HRESULT GetListWndKey(UINT64* out) override {
    if (!out) return E_POINTER;
    *out = key_;
    return S_OK;
  }
  HRESULT ActivateListWnd() override {
    ShowWindow(kShowRestore);
    BringToFront();
    return S_OK;
  }

  // Keys, focus and the press into an inactive window, from every control of the window.
  HRESULT OnFilterEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event) {
      // The handlers below can close the window, so a reference is held until the event has been
      // dealt with.
      ComPtr<IUnknown> hold(Identity());
      switch (event->id) {
        case FrameEvent::kKeyDown:
          // Ctrl+A selects the whole text when the sender is an edit and then still goes on to the
          // base class. Escape takes the cancel button's path, is marked handled and stops here.
          if (event->x == kAKey && (event->modifiers & kModControl)) {
            if (auto edit = QueryAs<ILWEdit>(sender)) edit->SetSel(0, -1);
          } else if (event->x == kEscapeKey) {
            OnCloseWindowClick(nullptr);
            if (handled) *handled = TRUE;
            return S_OK;
          }
          break;
        case FrameEvent::kWindowToFront:
          BringToFront();
          break;
        case FrameEvent::kFocusChanged:
          OnFocusChanged(sender, event->x != 0);
          break;
        default:
          break;
      }
    }
    return Base::OnFilterEvent(sender, event, handled, result);
  }

 private:
  const Reports& ModeReports() const { return mode_ == Mode::kCreate ? kCreateReports : kEditReports; }
  bool Editing() const { return mode_ == Mode::kEdit; }

  std::u16string ViewValue() {
    BOOL only_me = FALSE;
    view_option_->GetCheck(&only_me);
    return only_me ? kPrivate : kPublic;
  }
  // The window's own choice raises the change too: it is not the user's.
  void SelectView(const std::u16string& value) {
    // OnViewOptionChanged returns early while this is set, so loading a list neither fires the
    // visibility report nor updates the commit button.
    selecting_view_ = true;
    view_option_->SetCheck(value == kPublic ? FALSE : TRUE);
    selecting_view_ = false;
  }

  // Every prompt at its limit text; the last validation forgotten.
  void InitForm() {
    commit_->SetHidden(FALSE);
    loading_frame_->SetHidden(TRUE);
    ResetPrompt(name_prompt_.get(), u"Skrib_List_NameLimit");
    ResetPrompt(desc_prompt_.get(), u"Skrib_List_DescriptionLimit");
    ResetPrompt(tag_prompt_.get(), u"Skrib_List_TagLimit");
    // Retrying a failed load runs InitForm again, so the prompts and this flag start afresh on
    // each attempt.
    invalid_ = false;
    SelectView(saved_view_);
    if (!Editing()) {
      SetWindowTitle(LoadPluginString(u"Skrib_CreatList"));
      return;
    }
    SetWindowTitle(LoadPluginString(u"Skrib_EditList"));
    loading_panel_->SetHidden(FALSE);
    edit_ctrl_->SetHidden(TRUE);
    timer_.Post(kLoadList);
  }

  void SetWindowTitle(const std::u16string& title) {
    SetTitle(title);
    if (title_) title_->SetText(title);
  }

  static void ResetPrompt(ILWStatic* prompt, const char16_t* key) {
    prompt->SetTextColor(kPromptNormal);
    prompt->SetText(LoadPluginString(key));
  }
  static void MarkPrompt(ILWStatic* prompt, const char16_t* key) {
    prompt->SetTextColor(kPromptError);
    prompt->SetText(LoadPluginString(key));
  }

  // Null when there is no list manager or GetList fails, so callers must test the result.
  ComPtr<ISkribList> ListObject(BOOL create) {
    ComPtr<ISkribList> list;
    auto mgr = GetListMgr();
    if (!mgr || FAILED(mgr->GetList(key_, create, list.Put()))) return nullptr;
    return list;
  }

  void LoadListForEdit() {
    ComPtr<ISkribList> list = ListObject(TRUE);
    if (!list) return;
    // A query that fails at once brings no later callback to wait for, so the handler is called
    // directly and the user gets the same retry box as for a failed reply.
    if (FAILED(list->QueryListInfo(kInfoFields, info_.get()))) OnListInfoLoaded(CALLBACK_RESULT_FAILED, nullptr);
  }

  // On success the saved_ texts are filled first and then copied into the controls, so IsModified
  // starts out false and the commit button can be disabled. On failure the user may retry or let
  // the window close.
  HRESULT OnListInfoLoaded(LONG result, IMVData*) {
    if (!Editing() || closed_) return E_FAIL;
    ComPtr<IUnknown> hold(Identity());
    if (result == CALLBACK_RESULT_SUCCEED) {
      if (ComPtr<ISkribList> list = ListObject(TRUE)) {
        CMVBSTR text;
        if (SUCCEEDED(list->GetListName(&text))) saved_name_ = std::u16string(text.View());
        CMVBSTR desc;
        if (SUCCEEDED(list->GetListDesc(&desc))) saved_description_ = std::u16string(desc.View());
        CMVBSTR tags;
        // Converted before it is saved, because IsModified compares with the edit's text. Stored
        // tags "a;b" are kept as "a b"; left with the semicolon they could differ from an
        // untouched edit.
        if (SUCCEEDED(list->GetListTag(&tags))) saved_tags_ = TagsForEdit(std::u16string(tags.View()));
        DWORD status = 0;
        // A status that cannot be read counts as public.
        saved_view_ = SUCCEEDED(list->GetStatus(&status)) && (status & kListStatusPrivate) ? kPrivate : kPublic;
        list_ = list;
      }
      name_->SetText(saved_name_);
      description_->SetText(saved_description_);
      tags_->SetText(saved_tags_);
      SelectView(saved_view_);
      commit_->Enable(FALSE);
      UpdateLayout();
      loading_panel_->SetHidden(TRUE);
      edit_ctrl_->SetHidden(FALSE);
    } else if (ShowBox(LoadPluginString(u"Skrib_List_UpdataFail"), LoadPluginString(u"Skrib_List"), kRetryBox) ==
               kIdRetry) {
      // The window may have been destroyed while the box was showing, for instance because the
      // list was deleted, so closed_ is tested again before the form is used.
      if (!closed_) InitForm();
    } else if (!closed_) {
      CloseWindow(FALSE);
    }
    if (!closed_) name_->SetFocus();
    return S_OK;
  }

  // Compares the raw texts, not the normalised ones: a single blank typed after the description
  // counts as a change although the request would drop it. In create mode the saved texts are
  // empty and the view is public, so anything entered counts.
  bool IsModified() {
    return TextOf(name_.get()) != saved_name_ || TextOf(description_.get()) != saved_description_ ||
           TextOf(tags_.get()) != saved_tags_ || ViewValue() != saved_view_;
  }
  void UpdateCommit() {
    // In create mode the button is left as it is, and ValidateForm stops a bad form at the click.
    if (Editing()) commit_->Enable(IsModified() ? TRUE : FALSE);
  }

  void OnDeferred(DWORD id) {
    if (closed_) return;
    ComPtr<IUnknown> hold(Identity());
    switch (id) {
      case kTextChanged:
        UpdateCommit();
        break;
      case kDescriptionChanged:
        // The cut comes first, so that the comparison and the line count that follow see the text
        // that is kept.
        LimitDescriptionLines();
        UpdateCommit();
        UpdateDescriptionScrollBar();
        break;
      case kLoadList:
        LoadListForEdit();
        break;
      default:
        break;
    }
  }

  void OnFieldChanged(IMVData*) { timer_.Post(kTextChanged); }
  void OnDescriptionChanged(IMVData*) { timer_.Post(kDescriptionChanged); }

  void OnViewOptionChanged(IMVData*) {
    if (selecting_view_) return;
    UpdateCommit();
    FireReport(ModeReports().view);
  }

  // Validation: the three checks, the prompts of failing fields marked.
  bool ValidateForm() {
    const NameCheck name = CheckName(TextOf(name_.get()));
    const bool description = CheckDescription(TextOf(description_.get()));
    const TagCheck tags = CheckTags(TextOf(tags_.get()));
    // The checks have all run by now, so several bad fields are marked in one pass. Prompts of
    // fields that pass are not reset here; that happens when the field gains focus or InitForm
    // runs.
    invalid_ = name != NameCheck::kValid || !description || tags != TagCheck::kValid;
    if (name == NameCheck::kEmpty) MarkPrompt(name_prompt_.get(), u"Skrib_List_Name_NULL");
    if (name == NameCheck::kTooLong || name == NameCheck::kBadChar) {
      MarkPrompt(name_prompt_.get(), u"Skrib_List_Name_TokenError");
    }
    if (!description) MarkPrompt(desc_prompt_.get(), u"Skrib_List_Des_TooLong");
    if (tags == TagCheck::kTooWide) MarkPrompt(tag_prompt_.get(), u"Skrib_List_Tag_TooLong");
    if (tags == TagCheck::kTooMany) MarkPrompt(tag_prompt_.get(), u"Skrib_List_Tag_TooMore");
    return !invalid_;
  }

  // Losing focus anywhere in the window validates the whole form, while gaining it restores the
  // limit text of the entered field.
  void OnFocusChanged(ILWElement* sender, bool gained) {
    if (closed_) return;
    if (!gained) {
      ValidateForm();
      return;
    }
    // COM promises one stable IUnknown pointer per object, so comparing these tells whether two
    // interfaces belong to the same control.
    const ComPtr<IUnknown> who = QueryAs<IUnknown>(sender);
    if (who == QueryAs<IUnknown>(name_.get())) ResetPrompt(name_prompt_.get(), u"Skrib_List_NameLimit");
    if (who == QueryAs<IUnknown>(description_.get())) {
      ResetPrompt(desc_prompt_.get(), u"Skrib_List_DescriptionLimit");
    }
    if (who == QueryAs<IUnknown>(tags_.get())) ResetPrompt(tag_prompt_.get(), u"Skrib_List_TagLimit");
  }

  // Which prompts the blink hides: every field that fails now or that the server refused.
  bool NameBad() { return CheckName(TextOf(name_.get())) != NameCheck::kValid || (rejected_ & kNameBit); }
  bool DescriptionBad() { return !CheckDescription(TextOf(description_.get())) || (rejected_ & kDescBit); }
  bool TagsBad() { return CheckTags(TextOf(tags_.get())) != TagCheck::kValid || (rejected_ & kTagBit); }

  void SetPromptsHidden(BOOL hidden) {
    if (NameBad()) name_prompt_->SetHidden(hidden);
    if (DescriptionBad()) desc_prompt_->SetHidden(hidden);
    if (TagsBad()) tag_prompt_->SetHidden(hidden);
  }

  void StartPromptFlash() {
    // A server refusal sets rejected_ but leaves invalid_ alone, so either one is enough to start
    // the blink.
    if (!invalid_ && rejected_ == 0) return;
    SetPromptsHidden(TRUE);
    flashing_ = true;
    timer_.SetTimeout(kBlinkMs, kBlinkTimer);
  }

  void EndPromptFlash(DWORD id) {
    if (id != kBlinkTimer || closed_) return;
    if (flashing_) {
      // The prompts are shown again before rejected_ is cleared. A field whose text passes the
      // local checks is found through its bit alone, so clearing first would leave its prompt
      // hidden.
      SetPromptsHidden(FALSE);
      flashing_ = false;
    }
    rejected_ = 0;
  }

  // Only as many lines as the box holds twelve of; more are cut at once.
  void LimitDescriptionLines() {
    LONG lines = 0;
    if (FAILED(description_->GetLineCount(&lines)) || lines <= kMaxDescriptionLines) return;
    LONG start = 0;
    // The text is cut at the start of the line with index 12, and the line breaks left at the end
    // are dropped, since they would open one more empty line.
    if (FAILED(description_->GetLineIndex(kMaxDescriptionLines, &start))) return;
    std::u16string text = TextOf(description_.get()).substr(0, static_cast<std::size_t>(start));
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n')) text.pop_back();
    description_->SetText(text);
    description_->SetSel(static_cast<LONG>(text.size()), -1);
  }

  LONG CountVisibleDescriptionLines() {
    RECT box{};
    LONG font = 0;
    description_->GetRect(&box);
    description_->GetFontHeight(&font);
    if (font <= 0) return kFallbackVisibleLines;
    // A box 100 high with a font height of 16 gives 100 / 16 = 6, less 2, so 4 lines. A box 40
    // high gives 2 - 2 = 0 and falls back to kFallbackVisibleLines. The test above also prevents a
    // division by zero.
    const LONG lines = (box.bottom - box.top) / font - 2;
    return lines <= 0 ? kFallbackVisibleLines : lines;
  }

  void UpdateDescriptionScrollBar() {
    LONG lines = 0;
    description_->GetLineCount(&lines);
    description_->ShowVerticalScrollBar(lines > visible_lines_ ? TRUE : FALSE);
  }

  void OnCommitClick(IMVData*) {
    // SubmitList may show a failure box, during which the window can go away; the reference keeps
    // the object alive for the report, which is fired whether or not the form was valid.
    ComPtr<IUnknown> hold(Identity());
    if (!ValidateForm()) {
      StartPromptFlash();
    } else {
      SubmitList();
    }
    FireReport(ModeReports().commit);
  }

  void SubmitList() {
    // ConfirmCloseSave calls this too, without validating first, so invalid_ is the result of the
    // latest ValidateForm. An unchanged list in edit mode sends nothing.
    if ((Editing() && !IsModified()) || invalid_) return;
    // A tag text the request's split refuses is not sent: the list keeps its tags.
    std::u16string tags;
    if (!NormalizeTags(TextOf(tags_.get()), tags)) {
      // CheckTags ends with the same split, so validating again marks the tag prompt as having too
      // many and sets invalid_, which the blink needs.
      ValidateForm();
      StartPromptFlash();
      return;
    }
    ComPtr<IMVData> request = Util::Data::CreateMVData();
    if (!request) return;
    request->Set(ListKey::kListDesc, NormalizeDescription(TextOf(description_.get())));
    request->Set(ListKey::kListTag, tags);
    const bool is_private = ViewValue() != kPublic;
    auto mgr = GetListMgr();
    HRESULT hr = E_FAIL;
    if (Editing()) {
      ComPtr<ISkribList> list = ListObject(TRUE);
      if (!list) return;
      // An edit carries the name inside the request, whereas CreateList takes it as an argument of
      // its own.
      request->Set(ListKey::kListName, TextOf(name_.get()));
      request->Set(ListKey::kPrivateList, is_private ? TRUE : FALSE);
      hr = list->ModifyList(request.get(), edited_.get());
    } else {
      request->Set(ListKey::kPrivateList, is_private ? TRUE : FALSE);
      hr = mgr ? mgr->CreateList(CMVBSTR(TextOf(name_.get())).get(), request.get(), created_.get()) : E_FAIL;
    }
    // Covers requests that could not be started; the server's refusals come later, through
    // OnCreateListResult or OnEditListResult.
    if (FAILED(hr)) ShowFailureBox();
  }

  void ShowFailureBox() {
    ShowBox(LoadPluginString(Editing() ? u"Skrib_List_EditFail" : u"Skrib_List_CreatFaild"),
            LoadPluginString(u"Skrib_SettingCenter_MsgBoxTipTitle"), kWarningBox);
  }

  // Makes the present form the new baseline. It runs before the window closes after a success, so
  // a close query then finds nothing modified and does not ask about saving.
  void KeepAsSaved() {
    saved_name_ = TextOf(name_.get());
    saved_description_ = TextOf(description_.get());
    saved_tags_ = TextOf(tags_.get());
    saved_view_ = ViewValue();
  }

  HRESULT OnCreateListResult(LONG result, IMVData* reply) {
    if (!reply || closed_) return S_OK;
    ComPtr<IUnknown> hold(Identity());
    if (result != CALLBACK_RESULT_SUCCEED) {
      ShowRequestFailure(reply);
      return S_OK;
    }
    KeepAsSaved();
    const UINT64 id = reply->Value(ListKey::kListId);
    // Without an id, or without a list object for it, the window stays open, its texts already
    // counted as saved.
    if (id == 0) return S_OK;
    ComPtr<ISkribList> list;
    auto mgr = GetListMgr();
    if (!mgr || FAILED(mgr->GetList(id, FALSE, list.Put())) || !list) return S_OK;
    list_ = list;
    CloseWindow(FALSE);
    return S_OK;
  }

  HRESULT OnEditListResult(LONG result, IMVData* reply) {
    if (!reply || closed_) return S_OK;
    ComPtr<IUnknown> hold(Identity());
    if (result != CALLBACK_RESULT_SUCCEED) {
      ShowRequestFailure(reply);
      return S_OK;
    }
    KeepAsSaved();
    CloseWindow(FALSE);
    return S_OK;
  }

  void ShowRequestFailure(IMVData* reply) {
    // A reply without a result code reads as 0 and ends in the general failure box.
    const BYTE code = reply->Value(CmdKey::kResult, BYTE{0});
    if (code == kResultFieldsRefused) {
      if (ComPtr<IMVArray> fields = reply->Value(ListKey::kFields)) {
        ShowRejectedFields(fields.get());
        StartPromptFlash();
      }
      return;
    }
    if (code == kResultTooMany) {
      ShowBox(LoadPluginString(u"Skrib_List_CreatFaild_TooMore"),
              LoadPluginString(u"Skrib_SettingCenter_MsgBoxTipTitle"), kWarningBox);
      return;
    }
    ShowFailureBox();
  }

  void ShowRejectedFields(IMVArray* fields) {
    for (DWORD i = 0; i < fields->GetCount(); ++i) {
      WORD field = 0;
      // Entries that cannot be read as a WORD are skipped, and unknown field ids are ignored
      // below. The bits add up, so one reply can mark all three prompts.
      if (!fields->GetAt(i, &field)) continue;
      switch (field) {
        case kFieldName:
          rejected_ |= kNameBit;
          MarkPrompt(name_prompt_.get(), u"Skrib_List_NameInvalidToken");
          break;
        case kFieldDesc:
          rejected_ |= kDescBit;
          MarkPrompt(desc_prompt_.get(), u"Skrib_List_DesInvalidToken");
          break;
        case kFieldTag:
          rejected_ |= kTagBit;
          MarkPrompt(tag_prompt_.get(), u"Skrib_List_TagInvalidToken");
          break;
        default:
          break;
      }
    }
  }

  void OnCloseWindowClick(IMVData*) {
    ComPtr<IUnknown> hold(Identity());
    FireReport(ModeReports().cancel);
    if (!closed_) CloseWindow(FALSE);
  }
  // The framework closes the window after the click.
  void OnCloseButtonClick(IMVData*) {
    FireReport(ModeReports().cancel);
    if (!closed_) CloseWindow(FALSE);
  }

  // A missing bExitProgram counts as true, so a query that does not say otherwise is let through
  // without a question.
  void OnCloseQuery(IMVData* query) {
    // Closing with the program asks nothing.
    if (!query || query->Value(kExitProgram, true)) return;
    ComPtr<IUnknown> hold(Identity());
    query->Set(kCancelClose, BOOL{!ConfirmCloseSave()});
  }

  // Returns whether the window may close now. With no changes, or with any answer but Yes, it may.
  // Yes returns false, because the request is answered later and the success handler closes the
  // window; a refused form stays open to be corrected.
  bool ConfirmCloseSave() {
    if (list_deleted_ || !IsModified()) return true;
    const int answer = ShowBox(LoadPluginString(u"Skrib_SettingCenter_CloseSavePrompt"),
                               LoadPluginString(u"Skrib_SettingCenter_CloseSaveTip"), kYesNoBox);
    // OnListDeleted can end the box from outside. Its answer then means nothing, and there is no
    // list left to save to.
    if (closed_ || list_deleted_) return true;
    if (answer != kIdYes) {
      FireReport(ModeReports().no);
      return true;
    }
    FireReport(ModeReports().yes);
    if (invalid_) {
      StartPromptFlash();
    } else {
      SubmitList();
    }
    return false;
  }

  void OnListDeleted(UINT64 id) {
    if (!Editing() || id != key_ || closed_) return;
    ComPtr<IUnknown> hold(Identity());
    // The box goes first, so that the code waiting in ShowBox can return. list_deleted_ is set
    // before the window closes, so ConfirmCloseSave lets it go without offering to save.
    if (box_) box_->CloseWindow(FALSE);
    list_deleted_ = true;
    CloseWindow(FALSE);
  }

  // One box at a time, kept while it shows so that a deleted list can end it.
  int ShowBox(const std::u16string& text, const std::u16string& caption, UINT type) {
    // Other events can arrive while the box shows and may release the window, so a reference is
    // held until the answer is back.
    ComPtr<IUnknown> hold(Identity());
    box_.Reset();
    const int answer = Util::Skrib::MessageBoxW(SelfFrame(), box_.Put(), text.c_str(), caption.c_str(), type);
    box_.Reset();
    return answer;
  }

  Mode mode_ = Mode::kCreate;
  UINT64 key_ = 0;
  // What IsModified compares with: the loaded list in edit mode, an empty public one in create
  // mode, and the form as it stood after a successful request.
  std::u16string saved_name_, saved_description_, saved_tags_, saved_view_ = kPublic;
  bool invalid_ = false, flashing_ = false, list_deleted_ = false, closed_ = false, selecting_view_ = false;
  BYTE rejected_ = 0;
  LONG visible_lines_ = kFallbackVisibleLines;
  ComPtr<ISkribMessageBoxEx> box_;
  ComPtr<ISkribList> list_;
  ComPtr<ILWEdit> name_, tags_;
  ComPtr<ILWMultiLineEdit> description_;
  ComPtr<ILWCheckButton> view_option_;
  ComPtr<ILWButton> commit_, cancel_, close_button_;
  ComPtr<ILWFrame> edit_ctrl_, loading_frame_, loading_panel_;
  ComPtr<ILWStatic> name_prompt_, desc_prompt_, tag_prompt_, title_;
  CCallbackSinkHolder<ReplySink<CListWnd>> info_{this}, created_{this}, edited_{this};
  CControlEventSink<CListWnd> events_{this};
  // Timeouts go to the first callback and posted work to the second, so kBlinkTimer and
  // kTextChanged can both be 1 without being confused.
  MVTimer::CallbackSink timer_{[this](DWORD id) { EndPromptFlash(id); }, [this](DWORD id) { OnDeferred(id); }};
  lists_ui::ListEventsHolder list_events_;
};

// Gives null when memory runs out; other exceptions pass through to the caller. The window itself
// is made later, in OnCreate.
ComPtr<IListWnd> MakeListWnd() {
  try {
    return com::Make<CListWnd>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

SKRIB_OBJECT_ENTRY(CListWnd);

// The message edit: the rich edit of every publishing window, with faces, @-name
// candidates, topics, highlighting and the 640-character limit. What happens in it
// reaches its listeners as records with "cType".

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/text/api/string_helpers.h"
#include "core/text/api/text_parser.h"
#include "net/api/cs_callback_sink.h"
#include "platform/com/bstr.h"
#include "platform/corekit/link_rules.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/relays.h"
#include "platform/services/candidate_list.h"
#include "platform/services/chat_frame_ext.h"
#include "platform/services/chat_session.h"
#include "platform/services/chat_settings.h"
#include "platform/services/extension_point.h"
#include "platform/services/face_popup.h"
#include "platform/services/face_service.h"
#include "platform/services/host_fonts.h"
#include "platform/taskline/callback_sink.h"
#include "social/api/input_logic_mgr.h"
#include "ui/base/api/lw_class.h"
#include "ui/publish/api/msg_edit.h"
#include "ui/publish/api/sys_face.h"
#include "ui/publish/rich_edit_wrapper.h"
#include "ui/publish/send_mode.h"

namespace publish {
namespace {

using SkribText::tagTextElement;

constexpr COLORREF kPlainColor = 0xFF000000;
constexpr COLORREF kHighlightColor = 0xFF3C79F2;
constexpr COLORREF kGreyColor = 0xFF808080;
constexpr LONG kFontPixels = 12;  // 9 points
constexpr char16_t kFontFace[] = u"Verdana";
constexpr char16_t kHeiFontFace[] = u"Microsoft Yahei";  // while the host draws its texts in the Hei face
constexpr char16_t kFaceUnit = u'\uFFFC';                // a face in the edit's text
constexpr char16_t kTakenUnit = u'\u0016';               // a face just made, in the working copy of a conversion
constexpr int kMaxLineBreaks = 8;
constexpr int kHalfLimit = kMsgEditMaxLength * 2;
constexpr int kUrlHalves = 22;
constexpr DWORD kBlurTimer = 1;       // hides the candidates after the focus went
constexpr DWORD kFacePopupTimer = 2;  // hides the face popup after the focus went
constexpr DWORD kBlurMs = 100;
constexpr DWORD kFilesPost = 1;
constexpr LONG kFacePopupOffset = 10;
constexpr DWORD kDefaultCandidates = 5;

inline constexpr Key<DWORD> kNotifyKey{lw::edit_event::kNotify};
inline constexpr Key<std::u16string> kMenuName{lw::menu_event::kName};

enum MenuId : DWORD {
  kMenuCopy = 0xE122,
  kMenuCut = 0xE123,
  kMenuPaste = 0xE125,
  kMenuAll = 0xE12A,
  kMenuFaceShortcut = 0xF12A,
};

// Usage reports: {input windows, the home page's input}.
struct ReportPair {
  const char16_t* windows;
  const char16_t* home;
};
constexpr ReportPair kFaceTurnedReport{u"0x8001b21", u"0x8001b2a"};
constexpr ReportPair kFacePopupReport{u"0x8001b1e", u"0x8001b27"};
constexpr ReportPair kFaceShortcutReport{u"0x8001b1d", u"0x8001b26"};

bool IsAt(char16_t c) { return c == u'@' || c == u'\uFF20'; }
bool IsLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// Whether the word of printable ASCII that ends at `position` names a web address: it holds one of the marks below
// or the name and colon of a scheme the text parser links, so that an address is known while its "//" is typed.
bool IsUrlBeforePos(const std::u16string& text, LONG position) {
  if (position < 0 || position > static_cast<LONG>(text.size())) return false;
  LONG start = position;
  while (start > 0 && text[start - 1] >= u'!' && text[start - 1] <= u'~') --start;
  if (position - start < 4) return false;
  std::u16string word = text.substr(start, position - start);
  for (char16_t& c : word) c = LinkRules::Folded(c);
  constexpr std::array<std::u16string_view, 10> kMarks = {u"http:", u"ftp:",  u"ftp.",  u"www.",  u"mailto:",
                                                          u"mms:",  u"rtsp:", u"mmst:", u"mmsu:", u"mirevo:"};
  const auto holds = [&](std::u16string_view mark) { return word.find(mark) != std::u16string::npos; };
  const auto holds_scheme = [&](std::u16string_view scheme) {
    return holds(scheme.substr(0, scheme.size() - LinkRules::kSchemeEnd.size() + 1));  // "https://" as "https:"
  };
  return std::any_of(kMarks.begin(), kMarks.end(), holds) ||
         std::any_of(LinkRules::kSchemes.begin(), LinkRules::kSchemes.end(), holds_scheme);
}

// Menu items are named by their id in decimal digits.
std::u16string Decimal(DWORD value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}
DWORD FromDecimal(const std::u16string& text) {
  DWORD value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return 0;
    value = value * 10 + (c - u'0');
  }
  return value;
}

std::u16string TextOf(IFaceInfo* face, DWORD form) {
  CMVBSTR text;
  if (!face || FAILED(face->GetTextForm(form, &text))) return {};
  return text.Str();
}

// Makes the object of every face the edit inserts and tells it where the pictures are.
class CFaceHooks final : public com::Object<ILWFaceFactory, ILWFaceImages> {
 public:
  HRESULT CreateFace(LONG face, IUnknown** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<ISysFaceInfo> object = Util::Core::CreateObject<ISysFaceInfo>(CLSID_SkribRichSysFace);
    if (!object) return E_FAIL;
    object->Init(face);  // a face the service does not know keeps index -1 and shows as text
    *out = QueryAs<IUnknown>(object.get()).Detach();
    return S_OK;
  }
  HRESULT GetFaceImage(LONG face, std::u16string* image) override {
    if (!image) return E_INVALIDARG;
    ComPtr<IFaceService> faces = Util::Core::GetService<IFaceService>();
    ComPtr<IFaceInfo> info;
    if (!faces || FAILED(faces->GetFaceByIndex(face, info.Put())) || !info) return S_FALSE;
    CMVBSTR path;
    if (FAILED(info->GetImagePath(&path))) return S_FALSE;
    *image = path.Str();
    return image->empty() ? S_FALSE : S_OK;
  }
};

}  // namespace

class CSkribMsgEdit final : public com::Containable<CRichEditWrapper<ISkribMsgEdit>> {
 public:
  static constexpr CLSID kClsid = CLSID_SkribMsgEdit;

  CSkribMsgEdit() {
    if (auto face = QueryAs<ILWRichEditFace>(inner())) {
      face->SetFaceFactory(hooks_.get());
      face->SetFaceImages(hooks_.get());
    }
    candidate_sink_->SetHandler(&CSkribMsgEdit::OnCandidateChosen);
    face_sink_->SetHandler(&CSkribMsgEdit::OnFaceShortcutChosen);
  }
  ~CSkribMsgEdit() override {
    timer_.Reset();
    candidate_sink_.Reset();
    face_sink_.Reset();
    lw::ResetRelay(menu_relay_.get());
  }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    const HRESULT hr = Base::OnCreate(parent, init);
    if (FAILED(hr)) return hr;
    events_.Connect(Identity(), ControlEvent::kEditNotify, &CSkribMsgEdit::OnEditNotify);
    events_.Connect(Identity(), ControlEvent::kFilesPasted, &CSkribMsgEdit::OnEditEvent);
    events_.Connect(Identity(), ControlEvent::kFilesDropped, &CSkribMsgEdit::OnEditEvent);
    InitFonts();
    return S_OK;
  }
  HRESULT Destroy() override {
    if (face_popup_) {
      face_popup_->Hide(0);
      face_popup_.Reset();
    }
    if (candidates_) candidates_->Hide(0);
    timer_.Reset();
    events_.DisconnectAll();
    return Base::Destroy();
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event && handled && result && QueryAs<IUnknown>(sender) == QueryAs<IUnknown>(Identity()) &&
        Handle(sender, event, handled, result)) {
      return S_OK;
    }
    return Base::OnEvent(sender, event, handled, result);
  }

  // ISkribMsgEdit
  HRESULT AddEditListener(IMVCallbackKey* listener) override {
    if (listener) listeners_.emplace_back(listener);
    return S_OK;
  }
  HRESULT InsertTopic(std::u16string_view topic) override {
    SetFocus();
    if (topic.empty()) {
      InsertTopicPlaceholder();
      return S_OK;
    }
    const LWCharFormat format = Format(kHighlightColor);
    return InsertText(topic, &format);
  }
  HRESULT GetMsgText(std::u16string* out, BOOL normalise) override {
    if (!out) return E_INVALIDARG;
    *out = MessageText(normalise);
    return S_OK;
  }
  HRESULT GetMsgLength(LONG* out, BOOL normalise) override {
    if (!out) return E_FAIL;
    *out = CountMsgLength(MessageText(normalise)).count;
    return S_OK;
  }
  HRESULT HasText(BYTE* out) override {
    if (!out) return E_INVALIDARG;
    LONG length = 0;
    GetTextLength(&length);
    *out = length != 0;
    return S_OK;
  }
  HRESULT GetTopicCount(LONG* out) override {
    if (out) {
      *out = static_cast<LONG>(std::count_if(parsed_.begin(), parsed_.end(),
                                             [](const tagTextElement& e) { return e.type == SkribText::kTextTopic; }));
    }
    return S_OK;
  }
  HRESULT IsYaHeiFont(BOOL* out) override {
    if (out) *out = yahei_;
    return S_OK;
  }
  HRESULT ResetChanged() override {
    changed_ = false;
    return S_OK;
  }
  HRESULT ClearIfUnchanged() override {
    if (!changed_) Clear();
    return S_OK;
  }
  HRESULT EnableMentions(BOOL on) override {
    mentions_ = on != FALSE;
    return S_OK;
  }
  HRESULT SetReportContext(DWORD context) override {
    report_context_ = context;
    return S_OK;
  }
  HRESULT InsertHighlightText(std::u16string_view text, BOOL focus_first) override {
    if (focus_first) SetFocus();
    if (text.empty()) return S_OK;
    const LWCharFormat format = Format(kHighlightColor);
    return InsertText(text, &format);
  }

 private:
  struct Count {
    LONG count = 0;
    LONG limit = 0;  // the length of the longest beginning within the limit
  };

  LWCharFormat Format(COLORREF color) const {
    LWCharFormat f;
    f.mask = kCfBold | kCfItalic | kCfUnderline | kCfColor | kCfSize | kCfFace;
    f.color = color;
    f.pixels = kFontPixels;
    f.face = yahei_ ? kHeiFontFace : kFontFace;
    return f;
  }
  void InitFonts() {
    yahei_ = Util::Misc::IsEnableYaHei() != FALSE;
    SetDefaultCharFormat(Format(kPlainColor));
  }

  const char16_t* Report(const ReportPair& pair) const { return report_context_ == 0 ? pair.windows : pair.home; }
  void Notify(BYTE type, IMVData* data = nullptr) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(MsgEditKey::kType, type);
    if (data) record->Set(MsgEditKey::kData, ComPtr<IMVData>(data));
    ComPtr<IUnknown> hold(Identity());
    const std::vector<ComPtr<IMVCallbackKey>> listeners = listeners_;
    for (const auto& listener : listeners) listener->OnCallback(CALLBACK_RESULT_SUCCEED, 0, record.get());
  }
  std::u16string RawText() {
    std::u16string text;
    GetText(&text);
    return text;
  }
  bool ReadOnly() {
    BOOL on = FALSE;
    IsReadOnly(&on);
    return on != FALSE;
  }
  POINT ScreenPosOf(LONG position) {
    POINT at{};
    GetCharPos(position, &at);
    RECT rect{};
    GetRect(&rect);
    return {rect.left + at.x, rect.top + at.y};
  }

  // Events of the edit itself; true when taken.
  bool Handle(ILWElement* sender, LWEvent* e, BOOL* handled, LRESULT* result) {
    switch (e->id) {
      case FrameEvent::kKeyDown:
        return OnKey(static_cast<DWORD>(e->x), handled, result);
      case FrameEvent::kChar:
        return OnCharBefore(static_cast<char16_t>(e->x), handled, result);
      case FrameEvent::kCharAfter:
        Base::OnEvent(sender, e, handled, result);
        OnCharAfter(static_cast<char16_t>(e->x));
        return true;
      // The wheel moves the choice of an open candidate list, and leaves the text
      // where it is while the face list shows.
      case FrameEvent::kWheel:
        if ((candidates_ && candidates_->OnWheel(e->x)) || (!ReadOnly() && FacePopupVisible())) {
          *handled = TRUE;
          *result = 0;
          return true;
        }
        return false;
      case FrameEvent::kLeftDown:
        if (!ReadOnly()) HideFacePopup(0);
        DropTopicPlaceholder();
        HideCandidates();
        return false;
      case FrameEvent::kRightDown: {
        if (!ReadOnly()) HideFacePopup(0);
        HideCandidates();
        DropTopicPlaceholder();
        Base::OnEvent(sender, e, handled, result);
        const POINT at = Util::LW::GetCursorPos();
        ShowEditMenu(at.x, at.y);
        return true;
      }
      case FrameEvent::kDoubleClick:
        DropTopicPlaceholder();
        return false;
      case FrameEvent::kFocusChanged:
        OnFocusChanged(e->x != 0);
        return false;
      // While an input method composes, formats would disturb its text: highlighting
      // waits until the composition has ended and its result is in.
      case FrameEvent::kHighlightSuspend:
        Base::OnEvent(sender, e, handled, result);
        if (e->x == kCompositionStart) {
          composition_ended_ = false;
          composition_taken_ = false;
        } else if (e->x == kCompositionEnd) {
          composition_ended_ = true;
          Rehighlight();
        }
        return true;
      case FrameEvent::kHighlightResume:
        Base::OnEvent(sender, e, handled, result);
        composition_taken_ = true;
        Rehighlight();
        return true;
      default:
        return false;
    }
  }

  bool OnKey(DWORD key, BOOL* handled, LRESULT* result) {
    const bool popup_key =
        key == kVkReturn || key == kVkLeft || key == kVkRight || key == kVkBack || key == kVkUp || key == kVkDown;
    if (!ReadOnly() && FacePopupVisible() && popup_key) {
      face_popup_->OnKey(key);
      *handled = TRUE;
      *result = 1;
      return true;
    }
    if (placeholder_) {
      DropTopicPlaceholder();
      if (popup_key) {
        *handled = TRUE;
        *result = 1;
        return true;
      }
    }
    if (candidates_ && candidates_->OnKey(key)) {
      *handled = TRUE;
      return true;
    }
    const bool ctrl = Util::LW::GetKeyState(kVkControl) < 0;
    // Only these keys can send, so only they ask the host how sending is set.
    const bool may_send = key == kVkReturn || (ctrl && key == 'N');
    const bool enter_sends = may_send && ReadSendMode() == kSendByEnter;
    const bool sends =
        may_send && (enter_sends ? (key == kVkReturn && !ctrl) : (ctrl && (key == kVkReturn || key == 'N')));
    if (sends) {
      HideCandidates();
      *handled = TRUE;
      Notify(kMsgEditSendKey);
      return true;
    }
    if (ctrl && key == 'V') {
      Paste();
      *handled = TRUE;
      return true;
    }
    if (key == kVkEscape && !ctrl) {
      *handled = TRUE;
      Notify(kMsgEditEscape);
      return true;
    }
    if (key == kVkReturn) {
      *handled = TRUE;
      if (LineBreaks() >= kMaxLineBreaks || ReadOnly()) return true;
      if (ctrl) {
        InsertText(u"\n", nullptr);  // the rich edit makes no line of Ctrl+Enter itself
        return true;
      }
      *handled = FALSE;
      return false;
    }
    return false;
  }
  int LineBreaks() {
    const std::u16string text = RawText();
    const auto cr = std::count(text.begin(), text.end(), u'\r');
    const auto lf = std::count(text.begin(), text.end(), u'\n');
    return static_cast<int>(std::max(cr, lf));
  }

  // A character before the edit takes it: the face popup picks with a blank or Enter.
  bool OnCharBefore(char16_t c, BOOL* handled, LRESULT* result) {
    if (!ReadOnly() && FacePopupVisible() && (c == u' ' || c == u'\r')) {
      if (FAILED(face_popup_->OnKey(c))) {
        HideFacePopup(0);
        ConvertFaceShortcuts();
      }
      *handled = TRUE;
      *result = 1;
      return true;
    }
    return false;
  }
  // After the edit took a character: the face popup follows a "/" and what is typed after it.
  void OnCharAfter(char16_t c) {
    if (ReadOnly() || !IsFaceShortcutOn()) return;
    const bool was_visible = FacePopupVisible();
    if (was_visible) face_popup_->OnChar(c);
    if (c == u'\r' || (c != u'/' && !was_visible)) return;
    if (!PlaceFacePopup() || was_visible) return;
    FireReport(Report(kFacePopupReport));
  }
  // Shows the face popup under the caret; false when a web address stands before it.
  bool PlaceFacePopup() {
    LWCharRange range;
    SendEditMessage(kMsgGetSel, 0, reinterpret_cast<LPARAM>(&range), nullptr);
    if (IsUrlBeforePos(RawText(), range.min)) {
      HideFacePopup(0);
      SetFocus();
      return false;
    }
    IHostFacePopup* popup = GetFacePopup();
    if (!popup) return false;
    const POINT at = ScreenPosOf(range.max);
    LONG line = 0;
    GetLineHeight(&line);
    // The panel of the host must not hide itself under the popup while it opens.
    Util::Misc::LockAutoHide(1);
    popup->ShowAt(at.x + kFacePopupOffset, at.y + line);
    Util::Misc::UnlockAutoHide(1);
    return true;
  }
  IHostFacePopup* GetFacePopup() {
    if (!face_popup_) {
      ComPtr<IHostFacePopup> popup = Util::Core::CreateObject<IHostFacePopup>();
      if (popup && SUCCEEDED(popup->Init(report_context_, face_sink_.get(), Identity()))) face_popup_ = popup;
    }
    return face_popup_.get();
  }
  bool FacePopupVisible() {
    BOOL visible = FALSE;
    if (face_popup_) face_popup_->IsVisible(&visible);
    return visible != FALSE;
  }
  void HideFacePopup(DWORD flag) {
    if (face_popup_) face_popup_->Hide(flag);
  }

  // The face popup's choice replaces the "/" and what was typed after it; nothing when a face stands in between.
  HRESULT OnFaceShortcutChosen(LONG, UINT_PTR, IMVData* record) {
    if (!record) return E_INVALIDARG;
    ComPtr<IFaceInfo> face = record->GetObject<IFaceInfo>(FacePopupKey::kFaceInfo);
    if (!face) return E_FAIL;
    INT index = -1;
    face->GetIndex(&index);
    LONG start = 0, end = 0;
    GetSel(&start, &end);
    const std::u16string text = RawText();
    LONG slash = end;  // no slash before the caret: the face goes in at the caret
    for (LONG p = end - 1; p >= 0; --p) {
      if (text[p] == kFaceUnit) return S_OK;  // a face stands between: it is not replaced
      if (text[p] == u'/') {
        slash = p;
        break;
      }
    }
    SetSel(slash, end);
    InsertFace(index);
    SetSel(slash + 1, slash + 1);
    return S_OK;
  }

  void OnFocusChanged(bool gained) {
    DropTopicPlaceholder();
    timer_.Erase(kBlurTimer);
    timer_.Erase(kFacePopupTimer);
    if (gained) return;
    timer_.SetTimeout(kBlurMs, kBlurTimer);
    if (FacePopupVisible()) timer_.SetInterval(kBlurMs, kFacePopupTimer);
  }
  void OnTimer(DWORD id) {
    if (candidates_) {
      candidates_->Hide(1);
      Notify(kMsgEditCandidatesHidden);
    }
    if (id == kFacePopupTimer) {
      timer_.Erase(kFacePopupTimer);
      if (!ReadOnly()) HideFacePopup(1);
    }
  }

  // Files pasted or dropped go to the owner on a later turn.
  void OnEditEvent(IMVData* record) {
    files_ = Util::Data::CreateMVData();
    if (record) record->CopyTo(files_.get());
    timer_.Post(kFilesPost);
  }
  void OnAsyncNotify(DWORD) {
    if (files_) Notify(kMsgEditEvent, files_.get());
  }

  // Every change of the text, also those made here, which are taken in the same pass.
  void OnEditNotify(IMVData* record) {
    if (!record || record->Value(kNotifyKey) != kNotifyChanged || in_change_) return;
    in_change_ = true;
    ComPtr<IUnknown> hold(Identity());
    changed_ = true;
    DropTopicPlaceholder();
    ConvertFaceShortcuts();
    HighlightElements();
    const std::u16string message = MessageText(FALSE);
    const Count counted = CountMsgLength(message);
    if (counted.count > kMsgEditMaxLength) {
      DeleteRange(EditPosition(counted.limit), -1);
      HighlightElements();
    }
    UpdateMentionCandidates();
    in_change_ = false;
    Notify(kMsgEditChanged);
  }

  // The position in the edit where `limit` units of the message text end: a face
  // counts as its code there and stays only when the whole code fits.
  LONG EditPosition(LONG limit) {
    const std::u16string text = RawText();
    ComPtr<IFaceService> faces = Util::Core::GetService<IFaceService>();
    LONG counted = 0;
    for (LONG p = 0; p < static_cast<LONG>(text.size()); ++p) {
      const LONG width = text[p] == kFaceUnit ? static_cast<LONG>(FaceCodeAt(faces.get(), p).size()) : 1;
      if (counted + std::max<LONG>(width, 1) > limit) return p;
      counted += std::max<LONG>(width, 1);
    }
    return static_cast<LONG>(text.size());
  }

  void Rehighlight() {
    if (!composition_ended_ || !composition_taken_) return;
    scan_candidates_ = false;
    HighlightElements();
    scan_candidates_ = true;
  }

  void HighlightElements() {
    parsed_.clear();
    parsed_text_.reset();
    LONG length = 0;
    GetTextLength(&length);
    if (length == 0) {
      shown_text_.clear();
      shown_marks_.clear();
      return;
    }
    std::u16string text;
    GetTextRange(0, length, &text);
    Util::Skrib::ParseSkribText(text, parsed_, 1, 0);
    parsed_text_ = std::move(text);
    if (!composition_ended_ || !composition_taken_) return;
    ShowMarks(*parsed_text_);
  }

  // Marks get their colour and the rest is plain. Only the units whose look may be wrong
  // get a format: those that changed since the last pass, and those whose mark began or
  // ended; the units before and after the change show what that pass gave them.
  void ShowMarks(const std::u16string& text) {
    const size_t n = text.size(), was = shown_text_.size();
    std::vector<bool> marked(n, false);
    for (const tagTextElement& e : parsed_) {
      if (e.type == SkribText::kTextMention || e.type == SkribText::kTextTopic || e.type == SkribText::kTextUrl)
        std::fill(marked.begin() + e.start, marked.begin() + e.end, true);
    }
    size_t before = 0, after = 0;
    while (before < std::min(n, was) && text[before] == shown_text_[before]) ++before;
    while (after < std::min(n, was) - before && text[n - 1 - after] == shown_text_[was - 1 - after]) ++after;
    auto right = [&](size_t i) {
      if (i < before) return shown_marks_[i] == marked[i];
      return i >= n - after && shown_marks_[i - (n - after) + (was - after)] == marked[i];
    };
    const LWCharFormat plain = Format(kPlainColor), highlight = Format(kHighlightColor);
    for (size_t i = 0; i < n;) {
      size_t end = i + 1;
      if (right(i)) {
        i = end;
        continue;
      }
      while (end < n && marked[end] == marked[i] && !right(end)) ++end;
      SetRangeCharFormat(static_cast<LONG>(i), static_cast<LONG>(end), marked[i] ? highlight : plain);
      i = end;
    }
    shown_text_ = text;
    shown_marks_ = std::move(marked);
  }

  // The elements of `text`: those the highlighting found when it parsed this very
  // text, else parsed into `scratch`. Each key would otherwise parse it three times.
  const std::vector<tagTextElement>& ElementsOf(const std::u16string& text, std::vector<tagTextElement>& scratch) {
    if (parsed_text_ && *parsed_text_ == text) return parsed_;
    scratch.clear();
    Util::Skrib::ParseSkribText(text, scratch, 1, 0);
    return scratch;
  }

  Count CountMsgLength(const std::u16string& text) {
    Count c;
    std::vector<tagTextElement> scratch;
    int halves = 0;
    for (const tagTextElement& e : ElementsOf(text, scratch)) {
      if (e.type == SkribText::kTextUrl) {
        halves += kUrlHalves;
        if (halves <= kHalfLimit) c.limit = e.end;
        continue;
      }
      for (int i = e.start; i < e.end; ++i) {
        halves += text[i] > 127 ? 2 : 1;
        if (halves <= kHalfLimit) c.limit = i + 1;
      }
    }
    c.count = (halves + 1) / 2;
    return c;
  }

  // The text as it is sent: see ISkribMsgEdit::GetMsgText. Each unit keeps the edit
  // position it came from, so that trims and collapses keep the topics and faces in place.
  std::u16string MessageText(BOOL normalise) {
    const std::u16string text = RawText();
    struct Unit {
      char16_t c;
      LONG from;
    };
    std::vector<Unit> units;
    units.reserve(text.size());
    for (LONG i = 0; i < static_cast<LONG>(text.size()); ++i) units.push_back({text[i], i});
    if (normalise) {
      while (!units.empty() && (units.back().c == u' ' || IsLineBreak(units.back().c))) units.pop_back();
    }
    std::vector<tagTextElement> scratch;
    const std::vector<tagTextElement>& parsed = ElementsOf(text, scratch);
    // Later topics first, so that collapsing one leaves the places of those before it.
    for (auto it = parsed.rbegin(); it != parsed.rend(); ++it) {
      if (it->type != SkribText::kTextTopic) continue;
      const auto first = std::find_if(units.begin(), units.end(), [&](const Unit& u) { return u.from >= it->start; });
      const auto last = std::find_if(first, units.end(), [&](const Unit& u) { return u.from >= it->end; });
      if (first == last) continue;
      if (first->c == u'\uFF03') first->c = u'#';
      if ((last - 1)->c == u'\uFF03') (last - 1)->c = u'#';
      if (!normalise) continue;
      std::vector<Unit> topic;
      for (auto u = first; u != last; ++u) {
        Unit unit = *u;
        if (unit.c == u'\r') unit.c = u'\n';
        if (!topic.empty() && topic.back().c == unit.c && (unit.c == u' ' || unit.c == u'\n')) continue;
        topic.push_back(unit);
      }
      for (Unit& u : topic) u.c = u.c == u'\n' ? u'\r' : u.c;
      const auto at = units.erase(first, last);
      units.insert(at, topic.begin(), topic.end());
    }
    ComPtr<IFaceService> faces = Util::Core::GetService<IFaceService>();
    std::u16string out;
    out.reserve(units.size());
    for (const Unit& u : units) {
      if (u.c == kFaceUnit && faces) {
        const std::u16string code = FaceCodeAt(faces.get(), u.from);
        if (!code.empty()) {
          out += code;
          continue;
        }
      }
      out += u.c;
    }
    return out;
  }
  // The code of the face at an edit position; empty when no face object stands there.
  std::u16string FaceCodeAt(IFaceService* faces, LONG position) {
    ComPtr<IUnknown> object;
    if (!faces || GetFaceObject(position, object.Put()) != S_OK || !object) return {};
    ComPtr<ISysFaceInfo> info = QueryAs<ISysFaceInfo>(object.get());
    INT index = -1;
    if (!info || FAILED(info->GetIndex(&index))) return {};
    ComPtr<IFaceInfo> face;
    if (FAILED(faces->GetFaceByIndex(index, face.Put())) || !face) return {};
    return TextOf(face.get(), kFaceFormCode);
  }

  // Text forms of faces typed or pasted become faces, unless they end a web address.
  void ConvertFaceShortcuts() {
    if (!IsFaceShortcutOn()) return;
    ComPtr<IFaceService> faces = Util::Core::GetService<IFaceService>();
    if (!faces) return;
    std::u16string working = RawText();
    LONG start = 0, end = 0;
    GetSel(&start, &end);
    const bool at_end = start == end && end == static_cast<LONG>(working.size());
    DWORD count = 0;
    faces->GetFaceCount(&count);
    LONG caret = -1;
    for (DWORD i = 0; i < count; ++i) {
      ComPtr<IFaceInfo> face;
      if (FAILED(faces->GetFaceAt(i, face.Put())) || !face) continue;
      INT index = -1;
      face->GetIndex(&index);
      for (DWORD form : {kFaceFormEmoticon, kFaceFormShortCode, kFaceFormCode}) {
        ReplaceShortcut(working, TextOf(face.get(), form), index, &caret);
      }
    }
    if (caret < 0) return;
    if (at_end) {
      SetSel(-1, -1);
    } else {
      SetSel(caret, caret);
    }
  }
  void ReplaceShortcut(std::u16string& working, const std::u16string& form, INT index, LONG* caret) {
    if (form.empty()) return;
    size_t from = 0;
    for (size_t pass = 0, passes = working.size(); pass < passes; ++pass) {
      const size_t found = working.find(form, from);
      if (found == std::u16string::npos) return;
      const LONG at = static_cast<LONG>(found);
      if (!IsUrlBeforePos(working, at)) {
        SetSel(at, at + static_cast<LONG>(form.size()));
        InsertFace(index);
        *caret = at + 1;
        FireReport(Report(kFaceTurnedReport));
        working.replace(found, form.size(), 1, kTakenUnit);
        from = 0;
      } else {
        std::u16string kept = form;
        std::replace(kept.begin(), kept.end(), u'/', u'.');
        working.replace(found, form.size(), kept);
        from = found + 1;
      }
    }
  }

  void InsertTopicPlaceholder() {
    const std::u16string placeholder = LoadPluginString(u"Skrib_InsertTopic");
    LONG start = 0, end = 0;
    GetSel(&start, &end);
    const LWCharFormat grey = Format(kGreyColor);
    InsertText(u"#" + placeholder + u"#", &grey);
    SetSel(start + 1, start + 1 + static_cast<LONG>(placeholder.size()));
    placeholder_ = true;
  }
  void DropTopicPlaceholder() {
    if (!placeholder_) return;
    placeholder_ = false;
    LONG start = 0, end = 0;
    GetSel(&start, &end);
    DeleteRange(start, end);
    SetSel(start, start);
  }

  // Candidates for the "@" word before the caret.
  void UpdateMentionCandidates() {
    if (!mentions_ || !scan_candidates_) return;
    HideCandidates();
    const std::u16string text = RawText();
    LONG start = 0, end = 0;
    GetSel(&start, &end);
    if (start > 0 && end > 0 && end <= static_cast<LONG>(text.size()) && IsAt(text[end - 1])) {
      mention_start_ = start - 1;
      mention_end_ = end;
      ShowCandidates(ScreenPosOf(start - 1), {});
      return;
    }
    const LONG p = end - 1;
    if (p <= 0 || p >= static_cast<LONG>(text.size()) || !IsAccountChar(text[p])) return;
    LONG i = p - 1;
    while (i >= 0 && !IsAt(text[i])) {
      if (!IsAccountChar(text[i])) return;
      --i;
    }
    if (i < 0) return;
    LONG stop = end;
    while (stop < static_cast<LONG>(text.size()) && IsAccountChar(text[stop])) ++stop;
    mention_start_ = i;
    mention_end_ = stop;
    ShowCandidates(ScreenPosOf(i), text.substr(i, stop - i));
  }
  void ShowCandidates(POINT at, const std::u16string& keyword) {
    ComPtr<ISkribInputLogicMgr> logic = Util::Core::GetService<ISkribInputLogicMgr>();
    if (!logic) return;
    ComPtr<IMVArray> found;
    if (keyword.empty()) {
      logic->GetRecentContactNameList(found.Put(), kDefaultCandidates);
    } else {
      CMVBSTR typed(keyword);
      logic->GetAtNameList(typed, found.Put());
    }
    if (!found) return;
    LONG line = 0;
    GetLineHeight(&line);
    if (!candidates_) candidates_ = Util::Core::CreateObject<IHostCandidateList>();
    if (!candidates_) return;
    candidates_->Show(at.x, at.y, line + 3, found.get(), Identity(), candidate_sink_.get(), 0, 4, nullptr, nullptr);
    Notify(kMsgEditCandidatesShown);
  }
  void HideCandidates() {
    if (candidates_) candidates_->Hide(0);
    Notify(kMsgEditCandidatesHidden);
  }
  // A chosen "Nick(@account)" goes in as "@account " over the word being typed.
  HRESULT OnCandidateChosen(LONG result, UINT_PTR, IMVData* record) {
    if (result != CALLBACK_RESULT_SUCCEED || !record) return S_OK;
    std::u16string text = record->Value(CandidateKey::kSelText);
    if (text.empty()) return S_OK;
    const size_t at = text.find(u'@'), close = text.rfind(u')');
    if (at != std::u16string::npos && at > 0 && close != std::u16string::npos && close > at)
      text = text.substr(at, close - at);
    text += u' ';
    ComPtr<IUnknown> hold(Identity());
    scan_candidates_ = false;
    DeleteRange(mention_start_, mention_end_);
    SetSel(mention_start_, mention_start_);
    const LWCharFormat plain = Format(kPlainColor);
    InsertText(text, &plain);
    const LONG after = mention_start_ + static_cast<LONG>(text.size());
    SetSel(after, after);
    scan_candidates_ = true;
    SetFocus();
    HideCandidates();
    return S_OK;
  }

  // The context menu: Cut, Copy, Paste, Select all and the face-shortcut switch.
  void ShowEditMenu(LONG x, LONG y) {
    auto menu = Util::LW::Create<ILWMenu>();
    if (!menu) return;
    const bool read_only = ReadOnly();
    LONG start = 0, end = 0;
    GetSel(&start, &end);
    const bool selected = start != end;
    BOOL can_paste = FALSE;
    CanPaste(&can_paste);
    LONG length = 0;
    GetTextLength(&length);
    auto add = [&](DWORD id, const char16_t* text, bool enabled, bool checked) {
      ComPtr<ILWMenuItem> item;
      if (FAILED(menu->CreateItem(item.Put())) || !item) return;
      item->SetName(Decimal(id));
      item->SetText(LoadPluginString(text));
      item->Enable(enabled);
      item->SetChecked(checked);
      menu->AppendItem(item.get());
    };
    if (!read_only) add(kMenuCut, u"Skrib_Rich_Menu_Cut", selected, false);
    add(kMenuCopy, u"Skrib_Rich_Menu_Copy", selected, false);
    if (!read_only) add(kMenuPaste, u"Skrib_Rich_Menu_Paste", can_paste != FALSE, false);
    add(kMenuAll, u"Skrib_Rich_Menu_All", length != 0, false);
    menu->AppendSeparator();
    add(kMenuFaceShortcut, u"Skrib_Rich_Menu_Face_Shortcut", true, IsFaceShortcutOn());
    menu->SetCommandSink(menu_relay_.get(), ToId(ControlEvent::kMenuCommand));
    ComPtr<IUnknown> hold(Identity());
    menu->TrackPopup(SelfFrame(), x, y, kMenuLeftAlign, nullptr);
  }
  HRESULT OnMenuItem(IMVData* record) {
    const std::u16string name = record ? record->Value(kMenuName) : std::u16string();
    if (name.empty()) return S_OK;
    switch (FromDecimal(name)) {
      case kMenuCopy:
        Copy();
        break;
      case kMenuCut:
        Cut();
        break;
      case kMenuPaste:
        Paste();
        SetFocus();
        break;
      case kMenuAll:
        SetSel(0, -1);
        SetFocus();
        break;
      case kMenuFaceShortcut:
        ToggleFaceShortcut();
        SetFocus();
        FireReport(Report(kFaceShortcutReport));
        break;
      default:
        break;
    }
    return S_OK;
  }
  static bool IsFaceShortcutOn() {
    ComPtr<IHostChatSettings> settings = Util::Core::GetService<IHostChatSettings>();
    BOOL on = FALSE;
    if (settings) settings->GetFaceShortcut(&on);
    return on != FALSE;
  }
  // The host's chat windows follow the switch too: they are told to read it again.
  static void ToggleFaceShortcut() {
    if (ComPtr<IHostChatSettings> settings = Util::Core::GetService<IHostChatSettings>())
      settings->SetFaceShortcut(!IsFaceShortcutOn());
    constexpr DWORD kChanged = ChatFrameEvent::kUseFaceQuoteStringChange;
    ComPtr<IHostExtensionMatch> frames = ChatFrameExtMatch::CreateMatch(kChanged);
    for (const ComPtr<IChatFrameEventSink>& frame : CollectExtensions<IChatFrameEventSink>(u"OnEvent", frames.get()))
      frame->OnEvent(0, kChanged, nullptr);
  }

  ComPtr<CFaceHooks> hooks_ = com::Make<CFaceHooks>();
  CControlEventSink<CSkribMsgEdit> events_{this};
  std::vector<tagTextElement> parsed_;
  std::optional<std::u16string> parsed_text_;  // the text parsed_ was parsed from
  std::u16string shown_text_;                  // the text as the last colouring left it
  std::vector<bool> shown_marks_;              // which of its units show as a mark
  std::vector<ComPtr<IMVCallbackKey>> listeners_;
  ComPtr<IHostCandidateList> candidates_;
  ComPtr<IHostFacePopup> face_popup_;
  ComPtr<IMVData> files_;
  LONG mention_start_ = 0, mention_end_ = 0;
  DWORD report_context_ = 1;
  bool composition_ended_ = true;
  bool composition_taken_ = true;
  bool placeholder_ = false;
  bool mentions_ = true;
  bool scan_candidates_ = true;
  bool changed_ = true;
  bool yahei_ = false;  // drawn in the Hei face, as the host draws its own texts
  bool in_change_ = false;
  CCallbackSinkHolder<CallbackKeySink<CSkribMsgEdit>> candidate_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribMsgEdit>> face_sink_{this};
  ComPtr<ILWControlEventListener> menu_relay_ =
      lw::MakeControlEventRelay([this](DWORD, ILWElement*, IMVData* record) { return OnMenuItem(record); });
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }, [this](DWORD id) { OnAsyncNotify(id); }};

  friend class CallbackKeySink<CSkribMsgEdit>;
};
SKRIB_OBJECT_ENTRY(CSkribMsgEdit);
SKRIB_LW_CLASS(CSkribMsgEdit, u"SkribMsgEdit");

}  // namespace publish

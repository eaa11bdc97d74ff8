// The modal message box: a window from the framework's layout, with the buttons
// its flags ask for, shown in a loop of its own until a button, Escape or code
// ends it.

#include <QEventLoop>
#include <QWidget>

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/message_box.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/screens.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/lw/core/node.h"
#include "platform/lw/core/values.h"
#include "platform/lw/core/window_node.h"
#include "platform/lw/rich/registrar.h"

namespace lw {
namespace {

// Shows a message box as a blocking call that returns the chosen answer. Both ShowModal methods
// resolve the owner window and hand over to RunModal, which loads the layout, fills in texts, icon
// and buttons, works out the size and runs a nested event loop. Buttons, keys and closing all go
// through End, which stores the answer, hides the window and quits the loop. RunModal then passes
// out the answer and the check box state and closes the window. Optional settings come from the
// box's user data, which must be set before showing, and each object can be shown once.
constexpr char16_t kLayout[] = u"sysxtml:Common\\MessageBox.xml|MessageBox";
constexpr DWORD kVkEscape = 27, kVkReturn = 13;
constexpr LONG kButtonWidth = 76, kButtonHeight = 30;
// A box narrows to fit inside its owner with this much of the owner beside it, down to the least width at which
// its texts still read; a narrower owner has the box over it whole on the screen.
constexpr LONG kOwnerInset = 8, kLeastWidth = 240;

inline constexpr Key<std::u16string> kCheckText{lw::msgbox::kCheckText};
inline constexpr Key<bool> kChecked{lw::msgbox::kChecked};
inline constexpr Key<DWORD> kWidth{lw::msgbox::kWidth};
inline constexpr Key<bool> kCheckResult{lw::msgbox::kCheckResult};
inline constexpr Key<MVBuffer> kSmallSize{lw::msgbox::kSmallSize};
// The size buffer holds the width and then the height, four bytes each, lowest byte first.
constexpr std::size_t kSizeBytes = 8;
constexpr DWORD kMaxSide = 4096;

// Bytes 54 01 00 00 (hex) give 0x154 = 340. Widening each byte to DWORD first keeps the shift by
// 24 out of a signed int's sign bit.
DWORD LittleEndian32(const BYTE* p) { return DWORD{p[0]} | DWORD{p[1]} << 8 | DWORD{p[2]} << 16 | DWORD{p[3]} << 24; }

struct ButtonDef {
  const char16_t* text;
  // What the caller gets when this button is clicked. `primary` only picks the button's style
  // class.
  int result;
  bool primary;
};

// The buttons of each set, left to right; the affirmative one is primary.
std::vector<ButtonDef> ButtonsOf(DWORD flags) {
  // The last entry of a set also becomes the answer for Return, so the affirmative button has to
  // stay last. Unknown sets fall back to a single OK, so the list is never empty.
  switch (flags & kMbButtonMask) {
    case kMbOkCancel:
      return {{u"Cancel", kIdCancel, false}, {u"OK", kIdOk, true}};
    case kMbYesNo:
      return {{u"No", kIdNo, false}, {u"Yes", kIdYes, true}};
    case kMbRetryCancel:
      return {{u"Cancel", kIdCancel, false}, {u"Retry", kIdRetry, true}};
    default:
      return {{u"OK", kIdOk, true}};
  }
}

const char16_t* IconOf(DWORD flags) {
  switch (flags & kMbIconMask) {
    case kMbIconStop:
      return u"sysres:Common\\MsgBox_Error.png";
    case kMbIconWarning:
      return u"sysres:Common\\MsgBox_Warning.png";
    case kMbIconQuestion:
      return u"sysres:Common\\MsgBox_Question.png";
    case kMbIconInformation:
      return u"sysres:Common\\MsgBox_Info.png";
    default:
      // Null makes RunModal hide the icon.
      return nullptr;
  }
}

class MessageBox final : public CLWWindowImpl<ISkribMessageBoxEx> {
 public:
  HRESULT OnCreate(ILWElement*, IMVData*) override { return S_OK; }

  HRESULT ShowModalByFrame(ILWFrame* owner, int* result, IMVData** out, std::u16string_view style,
                           std::u16string_view text, std::u16string_view caption, DWORD flags) override {
    ComPtr<ILWWindow> owner_window;
    if (owner) owner->GetOwnerWindow(owner_window.Put());
    return RunModal(owner_window.get(), result, out, text, caption, flags);
  }
  HRESULT ShowModalByHwnd(UINT_PTR owner, int* result, IMVData** out, std::u16string_view style,
                          std::u16string_view text, std::u16string_view caption, DWORD flags) override {
    ComPtr<ILWWindow> owner_window;
    if (owner) {
      // Only a window hosted by this framework can be the owner; for another handle the box runs
      // without one and is placed on the first screen listed.
      if (auto* host = dynamic_cast<HostWidget*>(QWidget::find(static_cast<WId>(owner))); host && host->node())
        owner_window = QueryAs<ILWWindow>(host->node()->Outer());
    }
    return RunModal(owner_window.get(), result, out, text, caption, flags);
  }

  // Closing from code ends the box with 0; the box's own ways set their answer first.
  HRESULT Close() override { return CloseWindow(FALSE); }
  HRESULT CloseWindow(BOOL exit_program) override {
    if (loop_) {
      // Passes on the stored answer rather than a fixed one, so a close that follows a button
      // click does not overwrite that button's result.
      End(answer_);
      return S_OK;
    }
    return inner() ? inner()->CloseWindow(exit_program) : E_FAIL;
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (loop_ && event && event->id == FrameEvent::kKeyDown) {
      const DWORD vk = static_cast<DWORD>(event->x);
      if (vk == kVkEscape || vk == kVkReturn) {
        if (handled) *handled = TRUE;
        // Escape answers kIdCancel even where the set has no Cancel button, such as Yes/No, so
        // callers must expect that value.
        End(vk == kVkEscape ? kIdCancel : default_);
        return S_OK;
      }
    }
    // The event is not marked as handled and still goes on to the base handler.
    if (loop_ && event && event->id == FrameEvent::kWindowClosing) End(answer_);
    return FwdEventHandler::OnEvent(sender, event, handled, result);
  }

 private:
  HRESULT RunModal(ILWWindow* owner, int* result, IMVData** out, std::u16string_view text, std::u16string_view caption,
                   DWORD flags) {
    // Both outputs get their values for a failure first, so they are defined on each early return
    // below.
    if (result) *result = kIdClosed;
    if (out) *out = nullptr;
    if (loop_ || shown_ || !inner()) return E_UNEXPECTED;
    // Set before the layout is loaded, so a box that fails to load cannot be shown again either.
    shown_ = true;
    // Keeps the box alive if a handler releases the last outside reference while the loop runs.
    ComPtr<IUnknown> hold(Identity());
    HRESULT hr = LoadLayout(kLayout, nullptr);
    if (FAILED(hr)) return hr;
    ILWFrame* self = SelfFrame();
    ComPtr<ILWStatic> caption_static, text_static;
    ComPtr<ILWImageStatic> icon;
    ComPtr<ILWCheckButton> check;
    ComPtr<ILWPanel> buttons, body;
    FindChildAs(self, u"Caption", &caption_static);
    FindChildAs(self, u"Text", &text_static);
    FindChildAs(self, u"Icon", &icon);
    FindChildAs(self, u"Check", &check);
    FindChildAs(self, u"Buttons", &buttons);
    FindChildAs(self, u"Body", &body);
    // The text, the button row and the body are required of the layout; the caption, icon and
    // check box may be absent, and each is tested before use.
    if (!text_static || !buttons || !body) return E_FAIL;
    // Texts are plain text, never markup.
    if (caption_static) {
      caption_static->SetText(caption);
      QueryAs<ILWFrame>(caption_static.get())->SetHidden(caption.empty());
    }
    text_static->SetText(text);
    if (icon) {
      const char16_t* image = IconOf(flags);
      if (image) icon->SetImage(image);
      QueryAs<ILWFrame>(icon.get())->SetHidden(image == nullptr);
    }
    ComPtr<IMVData> init;
    GetUserData(init.Put());
    std::u16string check_text;
    // The check box is brought up only when the user data gives it a text that is not empty.
    if (check && init && init->Get(kCheckText, &check_text) && !check_text.empty()) {
      check->SetText(check_text);
      check->SetCheck(init->Value(kChecked, false));
      QueryAs<ILWFrame>(check.get())->SetHidden(FALSE);
    }
    for (const ButtonDef& button : ButtonsOf(flags)) AddButton(buttons.get(), button);
    default_ = ButtonsOf(flags).back().result;

    LONG width = 340, least_height = 60;
    // The later source wins: the default 340, then the width setting, then a valid width from the
    // size buffer.
    if (init) width = static_cast<LONG>(init->Value(kWidth, DWORD{340}));
    MVBuffer small;
    // The length is tested before the reads below, which take 8 bytes.
    if (init && init->Get(kSmallSize, &small) && small.size() >= kSizeBytes) {
      // Sizes past the screen are outside input gone wrong; they keep the defaults.
      const DWORD w = LittleEndian32(small.data()), h = LittleEndian32(small.data() + 4);
      // A width of 0 is ignored, but a height of 0 is accepted and leaves the height to the
      // content alone.
      if (w > 0 && w <= kMaxSide) width = static_cast<LONG>(w);
      if (h <= kMaxSide) least_height = static_cast<LONG>(h);
    }
    // Used only when there is neither an owner nor a screen to ask.
    RECT area{0, 0, 1280, 800};
    if (owner) {
      owner->GetWindowRect(&area);
      // An owner 300 wide narrows a box of 340 to 300 - 16 = 284; an owner 200 wide would leave
      // 184, so the box gets 240. A box asked to be narrower than that keeps its own width.
      width = std::min(width, std::max(kLeastWidth, area.right - area.left - 2 * kOwnerInset));
    } else if (const std::vector<Util::LW::ScreenArea> screens = Util::LW::GetScreens(); !screens.empty()) {
      area = screens.front().work;
    }
    SIZE want{};
    // The height follows from the width, as the text wraps, so measuring has to wait until the
    // texts, buttons and final width are set.
    QueryAs<ILWCalcSize>(body.get())->CalcSize(width, lw::kNoLimit, &want);
    const LONG h = std::max<LONG>(want.cy, least_height);
    hr = inner()->Create(owner, Util::LW::PlaceOver(area, SIZE{width, h}), kWindowBorderless | kWindowTool);
    if (FAILED(hr)) return hr;
    // Done before the window is shown, because Qt does not apply a changed modality to a window
    // that is already visible.
    if (Node* n = Node::From(inner()); n && n->AsWindow() && n->AsWindow()->widget())
      n->AsWindow()->widget()->setWindowModality(Qt::ApplicationModal);
    inner()->ShowWindow(kShowNormal);

    QEventLoop loop;
    // End does nothing until this is set, so answers count only from here until exec returns.
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
    if (result) *result = answer_;
    // The caller receives the record and its reference whatever the answer was, including a
    // cancelled box. Without a check box in the layout the state is false.
    if (out) {
      ComPtr<IMVData> rec = Util::Data::CreateMVData();
      BOOL checked = FALSE;
      if (check) check->GetCheck(&checked);
      rec->Set(kCheckResult, checked != FALSE);
      *out = rec.Detach();
    }
    // The relays hold a bare pointer to this box, so they are cut off here, while it is surely
    // still alive.
    for (auto& relay : relays_) ResetRelay(relay.get());
    relays_.clear();
    // Goes to the inner window directly, now that the loop is over.
    inner()->CloseWindow(FALSE);
    return S_OK;
  }

  void AddButton(ILWPanel* row, const ButtonDef& button) {
    auto b = Util::LW::Create<ILWButton>();
    if (!b) return;
    row->AddChild(QueryAs<ILWElement>(b.get()).get());
    b->SetClass(button.primary ? u"PrimaryButton" : u"Button");
    b->SetText(button.text);
    QueryAs<ILWFrame>(b.get())->SetSize(kButtonWidth, kButtonHeight);
    // Copied into the relay by value, since `button` refers to a list that is gone by the time of
    // the click.
    const int answer = button.result;
    auto relay = MakeControlEventRelay([this, answer](DWORD, ILWElement*, IMVData*) {
      End(answer);
      return S_OK;
    });
    QueryAs<ILWControlEvents>(b.get())->AdviseEvent(ToId(ControlEvent::kClick), relay.get());
    // Kept so that RunModal can reset the relays when the loop is over.
    relays_.push_back(relay);
  }

  // The one place that sets the answer. If it runs twice before exec returns, the later answer
  // stands, which is why the closing paths pass answer_ back in.
  void End(int answer) {
    if (!loop_) return;
    answer_ = answer;
    if (inner()) inner()->ShowWindow(kShowHide);
    loop_->quit();
  }

  QEventLoop* loop_ = nullptr;
  int answer_ = kIdClosed;
  // Replaced in RunModal by the result of the last button in the set.
  int default_ = kIdOk;
  bool shown_ = false;
  std::vector<ComPtr<ILWControlEventListener>> relays_;
};

// Each call of the factory gives a new box, which fits its single showing.
const KindRegistrar kMessageBox{ISkribMessageBoxEx::kIid, u"messagebox",
                                [] { return ComPtr<IUnknown>(com::Make<MessageBox>()->Identity()); }};

}  // namespace
}  // namespace lw

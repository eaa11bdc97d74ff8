// The editor's tool bar: four tools, Undo, Exit and Finish. A drawing tool opens
// the colours under the bar, the filter tool the filters; Finish writes the edited
// copy into the image cache and tells the caller where it is.

#include <algorithm>

#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "media/api/image_editor.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/screens.h"
#include "platform/lw/api/wrapper.h"
#include "platform/os/file_roots.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

constexpr char16_t kLayout[] = u"Skrib\\ImageUploadEditerWnd.xml|SKUploadEditerMenuBar";
// Ends in a separator because CopyPath appends names directly.
constexpr char16_t kEditFolder[] = u"UserDataImage:Skrib\\";
// Ends in the dot, so the extension follows without one.
constexpr char16_t kFinishSuffix[] = u"_Finish.";
// These heights serve only to test whether bar and sub window fit on the screen; the sub window's
// real size is asked of the window.
constexpr LONG kBarHeight = 26;
constexpr LONG kColourHeight = 42;
constexpr LONG kFilterHeight = 62;
constexpr LONG kSubGap = 2;

// kFollow is for a bar that was moved: it opens nothing and only brings an open sub window along.
enum class SubPlace { kColour, kFilter, kFollow };

struct ToolButton {
  const char16_t* name;
  LONG tool;
  const char16_t* report;
};
// tools_ uses the same indexes, so a button, its tool and its report stay together.
constexpr ToolButton kTools[] = {
    {u"ToolbarBtnRectangle", ESKDRAWTOOL_RECTANGLE, u"0x8002a21"},
    {u"ToolbarBtnArrow", ESKDRAWTOOL_ARROW, u"0x8002a22"},
    {u"ToolbarBtnBrush", ESKDRAWTOOL_BRUSH, u"0x8002a23"},
    {u"ToolbarBtnFilter", ESKDRAWTOOL_FILTER, u"0x8002a24"},
};
constexpr char16_t kUndoReport[] = u"0x8002a2b";
constexpr char16_t kExitReport[] = u"0x8002a2c";
constexpr char16_t kFinishReport[] = u"0x8002a2d";

// The edited copy: the picture's base name with "_Finish" and its own kind of file, PNG for any other.
CMVStringW FinishedName(const CMVStringW& path) {
  const std::u16string& text = path;
  std::size_t cut = text.find_last_of(u'\\');
  // A slash counts as separator only when the path has no backslash at all.
  if (cut == std::u16string::npos) cut = text.find_last_of(u'/');
  const std::u16string name = cut == std::u16string::npos ? text : text.substr(cut + 1);
  const std::size_t dot = name.find_last_of(u'.');
  const std::u16string base = dot == std::u16string::npos ? name : name.substr(0, dot);
  // Without a dot the whole name stands in as the extension, and the list below then decides as
  // usual.
  CMVStringW ext(dot == std::u16string::npos ? name : name.substr(dot + 1));
  ext.MakeLower();
  const bool known = ext == u"png" || ext == u"jpg" || ext == u"bmp" || ext == u"jpeg";
  // "cat.JPG" becomes "cat_Finish.jpg" and "cat.gif" becomes "cat_Finish.png".
  return CMVStringW(base + kFinishSuffix + (known ? static_cast<const std::u16string&>(ext) : std::u16string(u"png")));
}

// Where the copy goes: the image cache folder, and for a picture of the cache its own folder there, as the cache's
// own name of it gives. Every large picture of a message is a "2000": two of them must not share one copy.
CMVStringW CopyPath(const CMVStringW& path) {
  std::u16string cache = FS::ConvertToPureFile(kEditFolder);
  while (!cache.empty() && cache.back() == u'/') cache.pop_back();
  const std::u16string plain = FS::IsFileSystemFile(path.c_str()) ? FS::ConvertToPureFile(path.c_str())
                                                                  : static_cast<const std::u16string&>(path);
  const std::size_t last = plain.find_last_of(u'/');
  // The slash right after the prefix keeps a neighbour such as "/c/img2" from passing for
  // "/c/img". A picture directly in the cache folder fails the length test and needs no folder of
  // its own.
  const bool cached = !cache.empty() && last != std::u16string::npos && last > cache.size() &&
                      plain.compare(0, cache.size(), cache) == 0 && plain[cache.size()] == u'/';
  if (!cached) return CMVStringW(kEditFolder + FinishedName(path));
  // With cache "/c/img" and picture "/c/img/ab/2000.jpg", last is 9, so three characters from 7
  // give "ab/", and the copy ends in "ab/2000_Finish.jpg".
  return CMVStringW(kEditFolder + plain.substr(cache.size() + 1, last - cache.size()) +
                    FinishedName(CMVStringW(plain)));
}

}  // namespace

// Keeps the chosen tool, at most one open sub window, and the editor and callback it was given.
// SetEditer and SetCallback have to come before the clicks: without an editor no tool is chosen,
// and Finish reports nothing unless both are there.
class CSKImageEditerMenuBar final : public lw::CLWWindowImpl<ISKImageEditerMenuBar> {
 public:
  using Base = lw::CLWWindowImpl<ISKImageEditerMenuBar>;
  static constexpr CLSID kClsid = CLSID_SKImageEditerMenuBar;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    for (std::size_t i = 0; i < std::size(kTools); ++i) {
      // A missing button fails the whole creation, which lets OnToolClick use its button without a
      // check.
      if (!lw::FindChildControl(self, kTools[i].name, &tools_[i])) return E_FAIL;
    }
    if (!lw::FindChildControl(self, u"ToolbarBtnUndo", &undo_) ||
        !lw::FindChildControl(self, u"ToolbarBtnExit", &exit_) ||
        !lw::FindChildControl(self, u"ToolbarBtnFinish", &finish_)) {
      return E_FAIL;
    }
    SIZE size{};
    GetSize(&size);
    if (FAILED(inner()->Create(nullptr, RECT{0, 0, size.cx, size.cy}, kWindowBorderless | kWindowTool))) {
      return E_FAIL;
    }
    return S_OK;
  }

  // Closes the sub window first, then lets go of the editor and the callback.
  HRESULT Destroy() override {
    CloseSub();
    editor_ = nullptr;
    key_ = nullptr;
    return Base::Destroy();
  }

  HRESULT MoveWindow(const RECT& screen) override {
    const HRESULT hr = Base::MoveWindow(screen);
    // Runs after the base has moved the bar, since the new place is read back from the window.
    PlaceSub(SubPlace::kFollow);
    return hr;
  }

  HRESULT SetEditer(IImageUploadEditer* editor) override {
    if (!editor) return E_FAIL;
    editor_ = editor;
    return S_OK;
  }

  HRESULT SetBarTopMost(BOOL on) override {
    SetTopMost(on);
    if (sub_) sub_->SetTopMost(on);
    if (on) {
      // The bar is raised before the sub window, so the sub window ends up in front.
      BringToFront();
      if (sub_) sub_->BringToFront();
    }
    return S_OK;
  }

  // The path is that of the source picture; Finish derives the name of the copy from it. A null
  // key changes nothing.
  HRESULT SetCallback(IMVCallbackKey* key, DWORD cookie, const CMVStringW& path) override {
    if (!key) return E_FAIL;
    key_ = key;
    cookie_ = cookie;
    path_ = path;
    return S_OK;
  }

  HRESULT CloseBar() override {
    CloseSub();
    return CloseWindow(FALSE);
  }

  HRESULT Exit() override {
    // Keeps the bar alive until OnExit is done, as that still uses members after closing the
    // editor.
    ComPtr<CSKImageEditerMenuBar> hold(this);
    OnExit();
    return S_OK;
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event && event->id == FrameEvent::kClick && sender) {
      // The same hold for a click, which may end in Exit or Finish.
      ComPtr<CSKImageEditerMenuBar> hold(this);
      OnButtonClick(sender);
    }
    return Base::OnEvent(sender, event, handled, result);
  }

 private:
  static bool Is(ILWElement* sender, ILWButton* button) {
    // Asks both for the same interface before comparing, since pointers to different interfaces of
    // one object may differ. A null on either side counts as no match.
    ComPtr<ILWElement> a = QueryAs<ILWElement>(sender), b = QueryAs<ILWElement>(button);
    return a && b && a.get() == b.get();
  }

  void OnButtonClick(ILWElement* sender) {
    for (std::size_t i = 0; i < std::size(kTools); ++i) {
      if (Is(sender, tools_[i].get())) return OnToolClick(i);
    }
    if (Is(sender, undo_.get())) return OnUndo();
    if (Is(sender, exit_.get())) return OnExit();
    if (Is(sender, finish_.get())) return OnFinish();
  }

  // Choosing the current tool again switches to none. tool_ changes only together with the editor,
  // so without one it keeps its value.
  void Toggle(LONG tool) {
    if (!editor_) return;
    if (tool != tool_) {
      editor_->SetDrawTool(tool);
      tool_ = tool;
    } else {
      editor_->SetDrawTool(ESKDRAWTOOL_NONE);
      tool_ = ESKDRAWTOOL_NONE;
    }
  }

  void UnselectAll() {
    for (auto& button : tools_) {
      if (button) button->SetPushed(FALSE);
    }
  }

  void OnToolClick(std::size_t index) {
    const ToolButton& what = kTools[index];
    CloseSub();
    // A second click on the active tool releases it, with no report and no new sub window.
    if (what.tool == tool_) {
      tools_[index]->SetPushed(FALSE);
      Toggle(what.tool);
      return;
    }
    FireReport(what.report);
    const bool filter = what.tool == ESKDRAWTOOL_FILTER;
    OpenSub(filter);
    Toggle(what.tool);
    // Releases every button before pressing the new one, so only one looks chosen.
    UnselectAll();
    tools_[index]->SetPushed(TRUE);
  }

  // A sub window that cannot be made is left out; the tool is chosen all the same.
  void OpenSub(bool filter) {
    ComPtr<ILWWindow> sub;
    if (filter) {
      ComPtr<ISKImageFilterMenuBar> menu = Util::LW::Create<ISKImageFilterMenuBar>(CLSID_SKImageFilterMenuBar);
      if (!menu || FAILED(menu->OnCreate(nullptr, nullptr))) return;
      menu->SetEditer(editor_.get());
      sub = menu;
      // Stored before PlaceSub, which moves only the window held in sub_.
      sub_ = sub;
      PlaceSub(SubPlace::kFilter);
    } else {
      ComPtr<ISKImageEditerSubWnd> colours = Util::LW::Create<ISKImageEditerSubWnd>(CLSID_SKImageEditerSubWnd);
      if (!colours || FAILED(colours->OnCreate(nullptr, nullptr))) return;
      colours->SetEditer(editor_.get());
      sub = colours;
      sub_ = sub;
      PlaceSub(SubPlace::kColour);
    }
    // Shown only once it is in place.
    sub_->ShowWindow(kShowNormal);
    sub_->SetTopMost(TRUE);
    sub_->BringToFront();
  }

  void CloseSub() {
    // Empties sub_ before the close call, so anything that call sets off finds no sub window, and
    // closing twice does nothing.
    if (ComPtr<ILWWindow> sub = std::move(sub_)) sub->CloseWindow(FALSE);
  }

  // The sub window opens 2 pixels under the bar, left-aligned with it; the bar moves up when it would not fit.
  void PlaceSub(SubPlace mode) {
    if (mode == SubPlace::kFollow && !sub_) return;
    RECT bar{};
    GetWindowRect(&bar);
    const LONG below = mode == SubPlace::kColour ? kColourHeight : mode == SubPlace::kFilter ? kFilterHeight : 0;
    // On a screen 1080 high, a bar at 1020 with filters needs 1020 + 26 + 62 = 1108, so it moves
    // up by 28.
    const LONG bottom = bar.top + kBarHeight + below;
    const LONG screen_h = GetSystemMetrics(SM_CYSCREEN);
    if (bottom > screen_h) {
      const LONG up = bottom - screen_h;
      bar = RECT{bar.left, bar.top - up, bar.right, bar.bottom - up};
      // Calls the base directly; the override above would come back into PlaceSub.
      Base::MoveWindow(bar);
    }
    if (!sub_) return;
    RECT sub{};
    sub_->GetWindowRect(&sub);
    const LONG top = bar.top + (bar.bottom - bar.top) + kSubGap;
    // Keeps the sub window's own width and height and changes only its position.
    sub_->MoveWindow(RECT{bar.left, top, bar.left + (sub.right - sub.left), top + (sub.bottom - sub.top)});
  }

  void OnUndo() {
    CloseSub();
    FireReport(kUndoReport);
    if (editor_) editor_->Undo();
    // The editor sees the undo tool and then none, which also leaves tool_ at none whatever was
    // chosen before.
    Toggle(ESKDRAWTOOL_UNDO);
    Toggle(ESKDRAWTOOL_NONE);
    UnselectAll();
    CSKImageEditState::GetInstance().Reset();
  }

  void OnExit() {
    FireReport(kExitReport);
    // Copied before the editor is closed, because Destroy clears key_.
    ComPtr<IMVCallbackKey> key = key_;
    const DWORD cookie = cookie_;
    CImageUploadEditerMgr::GetInstance().Close();
    // Leaving counts as a failed result with an empty record, so the caller is still answered.
    if (key) key->OnCallback(CALLBACK_RESULT_FAILED, cookie, Util::Data::CreateMVData().get());
    UnselectAll();
  }

  void OnFinish() {
    FireReport(kFinishReport);
    Toggle(ESKDRAWTOOL_FINISH);
    if (editor_ && key_) {
      const CMVStringW target(FS::ConvertToPureFile(CopyPath(path_).c_str()));
      ComPtr<IMVData> record = Util::Data::CreateMVData();
      record->Set(kEditImagePath, static_cast<const std::u16string&>(target));
      // Both entries name the copy, not the picture it was made from.
      record->Set(kEditSourcePath, static_cast<const std::u16string&>(target));
      // An unmodified picture is not written at all and is reported as failed, though the record
      // still carries the path.
      const bool saved = CSKImageEditState::GetInstance().IsModified() && SUCCEEDED(editor_->SaveImage(target));
      ComPtr<IMVCallbackKey> key = key_;
      // Called before Close, while the editor and the callback are still held; the local reference
      // keeps the callback alive during its own call.
      key->OnCallback(saved ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED, cookie_, record.get());
    }
    CImageUploadEditerMgr::GetInstance().Close();
    UnselectAll();
  }

  std::array<ComPtr<ILWButton>, std::size(kTools)> tools_;
  ComPtr<ILWButton> undo_, exit_, finish_;
  ComPtr<IImageUploadEditer> editor_;
  ComPtr<IMVCallbackKey> key_;
  // Handed back unchanged with the result.
  DWORD cookie_ = 0;
  CMVStringW path_;
  // Follows the tool last given to the editor; Toggle is the only place that changes it.
  LONG tool_ = ESKDRAWTOOL_NONE;
  ComPtr<ILWWindow> sub_;
};

SKRIB_OBJECT_ENTRY(CSKImageEditerMenuBar);
SKRIB_LW_CLASS(CSKImageEditerMenuBar, u"SKImageEditerMenuBar");

/*
 * Builds a chat window from a layout, fills its slots with controls from extensions, and keeps one
 * such window per uin. Create finds the layout's parts, connects handlers, registers the frame and
 * asks the extensions before showing the window; Close undoes this and may be called repeatedly.
 * Whether window_ is set is what decides if a window counts as open. Right clicks gather menu
 * entries from the extension managers, and sending copies the input, pictures included, into the
 * message area. ChatWindows ties the windows to the host's chat sessions and guards against the
 * session callback opening a second window.
 */
#include "zimo/windows/chat_window.h"

#include <QImageReader>

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/file_dialog.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/chat_frame_ext.h"
#include "platform/services/chat_session.h"
#include "platform/services/contact.h"
#include "platform/services/host_ext_mgr.h"
#include "platform/services/host_value_service.h"
#include "zimo/core/host_core.h"
#include "zimo/core/host_log.h"
#include "zimo/services/chat_frames.h"
#include "zimo/services/chat_sessions.h"
#include "zimo/windows/chat_face_shortcut.h"

namespace zimo {

namespace {

constexpr char16_t kLayout[] = u"sysxtml:Zimo\\ChatWindow.xml|ChatWindow";
// U+FFFC, the Unicode object replacement character, holds the place of an embedded object in the
// edit's text, so one character index is also the object's position.
constexpr char16_t kObjectChar = u'\uFFFC';
constexpr INT kContactFrameType = 1;
constexpr char16_t kFrameKindNormal[] = u"normal";
constexpr char16_t kCopyItem[] = u"copy";
constexpr LONG kLeft = 520, kTop = 80, kCascadeStep = 24;
constexpr DWORD kSendModeOption = 17;
constexpr DWORD kSendByCtrlEnter = 0, kSendByEnter = 1;

inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<std::u16string> kFrameKind{u"CFType"};
inline constexpr Key<DWORD> kChatFrameId{u"dwChatFrameID"};
inline constexpr Key<INT> kChatFrameType{u"nChatFrameType"};
inline constexpr Key<BOOL> kStoreFace{u"bsIsStoreFace"};
inline constexpr Key<ComPtr<IMVData>> kItemData{u"ItemData"};
inline constexpr Key<std::u16string> kPictureFile{u"bsFile"};
inline constexpr Key<std::u16string> kText{u"text"};
inline constexpr Key<std::u16string> kTexture{u"texture"};
inline constexpr Key<bool> kEnable{u"enable"};

/// A picture in the window's text, as the menus' handlers ask for it.
class CChatPicture final : public com::Object<IHostPictureObject> {
 public:
  explicit CChatPicture(std::u16string path) : path_(std::move(path)) {}
  // The path is filled in only when bit 1 of the mask is set. Otherwise the structure stays as it
  // was and the call still succeeds.
  HRESULT GetPictureInfo(HostPictureInfo* info) override {
    if (!info) return E_POINTER;
    if (info->mask & 1) info->path = path_;
    return S_OK;
  }
  const std::u16string& path() const { return path_; }

 private:
  std::u16string path_;
};

// QImageReader gives the size without loading the pixels. A missing or unreadable file yields an
// invalid size, which counts as empty, and so does a format whose reader cannot tell its size.
bool IsPicture(const std::u16string& path) { return !QImageReader(QString::fromStdU16String(path)).size().isEmpty(); }

std::u16string WithoutObjects(std::u16string text) {
  std::erase(text, kObjectChar);
  return text;
}

}  // namespace

// The state sits in public fields because ChatWindow's accessors read it directly. After Close the
// window and edit pointers are null and the control lists are empty.
class ChatWindow::Impl {
 public:
  Impl(CHostCore* core, DWORD uin, std::u16string name) : core_(core), uin_(uin), name_(std::move(name)) {}
  ~Impl() { Close(); }

  bool Create(int cascade) {
    ComPtr<ILWWindow> window = Util::LW::Create<ILWWindow>();
    ILWElement* target = window.get();
    if (!window || FAILED(Util::LW::RawCreateLWElementByXtml(kLayout, &target, nullptr, {}, 0))) {
      HostLog("chat", "the chat window's layout is missing");
      return false;
    }
    ILWFrame* self = window.get();
    ComPtr<ILWStatic> name;
    ComPtr<ILWButton> send, close, picture;
    // These parts are required: the first one missing ends the chain, and the half-built window is
    // destroyed.
    if (!lw::FindChildAs(self, u"BuddyName", &name) || !lw::FindChildAs(self, u"TitleIcons", &title_icons_row_) ||
        !lw::FindChildAs(self, u"NewsSlot", &news_slot_) || !lw::FindChildAs(self, u"BarSlot", &bar_slot_) ||
        !lw::FindChildAs(self, u"ToolSlot", &tool_slot_) || !lw::FindChildAs(self, u"MessageArea", &messages_) ||
        !lw::FindChildAs(self, u"InputBox", &input_) || !lw::FindChildAs(self, u"SendBtn", &send) ||
        !lw::FindChildAs(self, u"CloseBtn", &close) || !lw::FindChildAs(self, u"PictureBtn", &picture)) {
      HostLog("chat", "the chat window's layout lacks a part");
      window->Destroy();
      return false;
    }
    name->SetText(name_);
    buttons_.Connect(send.get(), ControlEvent::kClick, &Impl::OnSend);
    buttons_.Connect(close.get(), ControlEvent::kClick, &Impl::OnClose);
    buttons_.Connect(picture.get(), ControlEvent::kClick, &Impl::OnPicture);
    // It needs input_, so it comes after the lookup, and Close drops it before input_ is released.
    face_shortcut_ = std::make_unique<ChatFaceShortcut>(core_, input_.get());
    ListenSendKeys();
    ListenRightClick(input_.get(), ChatFrameArea::kInput);
    ListenRightClick(messages_.get(), ChatFrameArea::kMessages);
    SIZE size{};
    window->GetSize(&size);
    // Each cascade step moves the window 24 right and down: cascade 2 gives 568, 128.
    const POINT at{kLeft + cascade * kCascadeStep, kTop + cascade * kCascadeStep};
    if (FAILED(window->Create(nullptr, RECT{at.x, at.y, at.x + size.cx, at.y + size.cy}, kWindowNormal))) return false;
    window->SetTitle(name_);
    // Set only once the native window exists. A failure before this leaves window_ null, so IsOpen
    // is false and Close does nothing.
    window_ = window;
    if (CChatFrames* frames = FindChatFrames(core_)) {
      frames_ = frames;
      // The callback captures this object, so Close must remove the frame while the object still
      // lives. The id returned here goes into the menus' contexts.
      frame_id_ = frames->Add([this](DWORD area) { return SelText(area); });
    }
    // The extensions' controls are put in before the window is shown, so it does not appear with
    // empty slots first.
    AskExtensions();
    window_->ShowWindow(kShowNormal);
    input_->SetFocus();  // the caret waits in the input, as the window opens to write
    return true;
  }

  void Close() {
    // The destructor, the close button and ChatWindows can each get here; a window already closed
    // has nothing left to undo.
    if (!window_) return;
    // The report is asked for first, because it comes from the tool controls, which are destroyed
    // further down.
    ComPtr<IMVArray> report = CollectStateReport();
    for (DWORD i = 0; report && i < report->GetCount(); ++i) {
      ComPtr<IMVData> value;
      if (!report->GetAt(i, &value) || !value) continue;
      HostLog("chat", "state report: index " + std::to_string(value->Value(kStateReportIndex)) + " value " +
                          std::to_string(value->Value(kStateReportValue)));
    }
    if (frames_) frames_->Remove(frame_id_);
    frames_ = nullptr;
    face_shortcut_.reset();
    EndChatSession(core_, uin_);
    buttons_.DisconnectAll();
    // The relays' callbacks capture this object. Resetting them cuts that link even if an edit
    // still holds a reference to the relay.
    for (const auto& relay : relays_) lw::ResetRelay(relay.get());
    relays_.clear();
    for (auto* list : {&title_icons_, &tool_controls_}) {
      // A control that is no element cannot be destroyed this way; for it only the reference is
      // dropped.
      for (const auto& control : *list)
        if (auto element = QueryAs<ILWElement>(control.get())) element->Destroy();
      list->clear();
    }
    if (auto element = QueryAs<ILWElement>(news_bar_.get())) element->Destroy();
    news_bar_.Reset();
    // The pointer is moved out first, so window_ is already null while CloseWindow runs and a
    // Close called from within returns at once.
    if (ComPtr<ILWWindow> window = std::move(window_)) window->CloseWindow(FALSE);
    input_.Reset();
    messages_.Reset();
  }

  // The file is checked before anything is inserted. The object carries the path along, which is
  // how the menus and OnSend get it back later. A closed window has no input_ and gives false.
  bool AddPicture(const std::u16string& path) {
    if (!input_ || !IsPicture(path)) return false;
    auto ole = QueryAs<ILWRichEditOle>(input_.get());
    if (!ole) return false;
    auto picture = com::Make<CChatPicture>(path);
    return SUCCEEDED(ole->InsertObject(path, static_cast<IHostPictureObject*>(picture.get())));
  }

  // A tool control takes part only if it is an extension provider that hands out a state-report
  // object; others are skipped. The reporters share one array, so their values follow the order of
  // tool_controls_. After Close the array is empty.
  ComPtr<IMVArray> CollectStateReport() {
    ComPtr<IMVArray> out = Util::Data::CreateMVArray();
    for (const auto& control : tool_controls_) {
      auto manager = QueryAs<ISkribExtensionProvider>(control.get());
      ComPtr<IUnknown> object;
      if (!manager || FAILED(manager->GetExtension(HostExtPoint::kStateReport, GUID_NULL, 0, object.PutVoid())) ||
          !object)
        continue;
      if (auto report = QueryAs<IHostStateReport>(object.get())) report->OnGetStateReportByteArray(out.get());
    }
    return out;
  }

  CHostCore* core_;
  DWORD uin_;
  std::u16string name_;
  ComPtr<ILWWindow> window_;
  ComPtr<ILWFrame> title_icons_row_, news_slot_, bar_slot_, tool_slot_;
  ComPtr<ILWRichEdit> messages_, input_;
  ComPtr<IUnknown> news_bar_;
  bool compact_bar_ = false;
  std::vector<ComPtr<IUnknown>> title_icons_, tool_controls_;
  CChatFrames* frames_ = nullptr;
  DWORD frame_id_ = 0;
  std::unique_ptr<ChatFaceShortcut> face_shortcut_;

 private:
  // The context is kept per entry because picture entries are built with a different one than the
  // rest, and a command must get back the one its entry was made with.
  struct Entry {
    std::u16string name;
    ComPtr<IHostExtensionItem> object;
    ComPtr<IMVData> context;
  };

  // Each call makes a new record, so keys a caller adds do not show up in another caller's
  // context.
  ComPtr<IMVData> Context() {
    ComPtr<IMVData> context = Util::Data::CreateMVData();
    context->Set(kUin, uin_);
    return context;
  }

  // Asks the managers for the title icons and the tool row's controls, and the
  // listeners for the news of the buddy.
  void AskExtensions() {
    ComPtr<IMVData> context = Context();
    context->Set(kFrameKind, std::u16string(kFrameKindNormal));
    struct Slot {
      const GUID* point;
      ILWFrame* parent;
      std::vector<ComPtr<IUnknown>>* held;
    };
    // Both points get the same context and differ in the parent frame and in the list that holds
    // the result. A manager that fails or gives no control is skipped. Close later destroys what
    // the lists hold.
    for (Slot slot : {Slot{&HostExtPoint::kChatTitleFlag, title_icons_row_.get(), &title_icons_},
                      Slot{&HostExtPoint::kChatSyncSig, tool_slot_.get(), &tool_controls_}}) {
      core_->managers().Each<IHostExtensionItem>(*slot.point, [&](IHostExtensionItem* point) {
        ComPtr<IUnknown> control;
        if (SUCCEEDED(point->GetControl(0, 0, context.get(), slot.parent, control.Put())) && control)
          slot.held->push_back(control);
      });
    }
    if (HasNews()) AskNewsBar();
  }

  // One record goes through the filtered listeners and then the unfiltered ones, and a listener
  // with news puts an array into it. Only the array's presence is tested, so an empty array counts
  // as news.
  bool HasNews() {
    ComPtr<IMVData> record = Context();
    const DWORD event = ChatFrameEvent::kUpdateContent;
    for (const auto& [entry, filter] : core_->extensions().SnapshotWithParameters(IChatFrameContentEvt::kIid)) {
      ComPtr<IChatFrameContentEvt> sink;
      // The filter given at registration is tested first, so a listener that does not accept this
      // event is never asked for its object.
      if (ChatFrameExtMatch::Accepts(filter.get(), event) &&
          SUCCEEDED(entry->GetExtensionObject(IChatFrameContentEvt::kIid, sink.PutVoid())) && sink)
        sink->OnChatFrameUpdateContent(uin_, event, record.get());
    }
    core_->extensions().Fire<IChatFrameContentAllEvt>(
        [&](IChatFrameContentAllEvt* sink) { sink->OnChatFrameUpdateContent(uin_, event, record.get()); });
    ComPtr<IMVArray> news;
    return record->Get(kChatUpdateContent, &news) && news;
  }

  // The compact bar above the input box first; without one, the full bar over the messages.
  template <class Point>
  bool AskBar(ILWFrame* parent) {
    ComPtr<IMVData> context = Context();
    bool got = false;
    core_->extensions().Fire<Point>([&](Point* point) {
      ComPtr<IUnknown> bar;
      // Fire goes on to the remaining listeners after a hit, so got makes the first bar win and
      // keeps later listeners from building another in the same slot.
      if (got || FAILED(point->GetChatFrameCtrl(0, 0, context.get(), parent, bar.Put())) || !bar) return;
      news_bar_ = bar;
      got = true;
    });
    return got;
  }
  void AskNewsBar() {
    // The flag is false both for a full bar and for no bar at all; news_bar_ tells these two
    // apart.
    compact_bar_ = AskBar<IChatFrameCompactBar>(bar_slot_.get());
    if (!compact_bar_) AskBar<IChatFrameNewsBar>(news_slot_.get());
    if (window_) QueryAs<ILWFrame>(window_.get())->UpdateLayout();
  }

  // Any area other than the input reads the messages. Placeholders are taken out, so a selection
  // of "a", a picture and "b" gives "ab". With the edit gone after Close, the text is empty.
  std::u16string SelText(DWORD area) {
    ILWRichEdit* edit = area == ChatFrameArea::kInput ? input_.get() : messages_.get();
    std::u16string text;
    if (edit) edit->GetSelText(&text);
    return WithoutObjects(text);
  }

  // Option 17 says which of Enter and Ctrl+Enter sends, as in the plug-in's inputs; the other breaks the line.
  bool SendsByEnter() {
    // Ctrl+Enter is the answer when the service is missing or leaves the value unset. The option
    // is read at each press of Enter, so a change applies without reopening the window.
    DWORD mode = kSendByCtrlEnter;
    ComPtr<IHostValueService> options;
    if (SUCCEEDED(core_->QueryService(IHostValueService::kIid, options.PutVoid())) && options)
      options->QueryValue(kSendModeOption, 0, &mode);
    return mode == kSendByEnter;
  }

  // Before the input's own handling, which would break the line.
  void ListenSendKeys() {
    auto host = QueryAs<ILWListenerHost>(input_.get());
    if (!host) return;
    auto relay = lw::MakeFrameRelay([this](ILWElement*, LWEvent* event, BOOL* handled, LRESULT*) {
      if (!event || event->id != FrameEvent::kKeyDown || event->x != kVkReturn) return S_OK;
      const bool ctrl = event->modifiers & kModControl;
      // When Enter sends, a plain Enter compares false with true and goes on to send, while
      // Ctrl+Enter matches and gets its line break inserted by hand. When Ctrl+Enter sends, a
      // plain Enter compares false with false and stays unhandled, so the edit breaks the line
      // itself. Shift or Alt keeps the key from sending in both modes.
      if (event->modifiers & (kModShift | kModAlt) || ctrl == SendsByEnter()) {
        if (ctrl && input_) input_->InsertText(u"\n", nullptr);  // Ctrl+Enter breaks the line when Enter sends
        if (ctrl && handled) *handled = TRUE;
        return S_OK;
      }
      // Marking the key as handled keeps the edit from adding a line break to the input that
      // OnSend has just cleared.
      if (handled) *handled = TRUE;
      OnSend(nullptr);
      return S_OK;
    });
    host->AddListener(relay.get());
    // Kept so that Close can reset it.
    relays_.push_back(relay);
  }

  void ListenRightClick(ILWRichEdit* edit, DWORD area) {
    auto host = QueryAs<ILWListenerHost>(edit);
    if (!host) return;
    auto relay = lw::MakeFrameRelay([this, area](ILWElement*, LWEvent* event, BOOL*, LRESULT*) {
      if (event && event->id == FrameEvent::kRightClick) ShowMenu(area, POINT{event->x, event->y});
      return S_OK;
    });
    host->AddListener(relay.get());
    relays_.push_back(relay);
  }

  // The picture under a point of an edit, or null.
  ComPtr<CChatPicture> PictureAt(ILWRichEdit* edit, POINT at) {
    auto faces = QueryAs<ILWRichEditFace>(edit);
    auto ole = QueryAs<ILWRichEditOle>(edit);
    std::vector<LONG> positions;
    LONG line = 0;
    if (!faces || !ole || FAILED(edit->GetFacePositions(&positions)) || FAILED(edit->GetLineHeight(&line))) return {};
    for (LONG p : positions) {
      POINT top{};
      ComPtr<IUnknown> object;
      // Only S_OK counts as an object here; a plain success test would let S_FALSE through.
      if (FAILED(edit->GetCharPos(p, &top)) || ole->GetObject(p, object.Put()) != S_OK || !object) continue;
      // The hit area is a square as high as the line, with its far edges left out. With the top
      // left at 40, 60 and a line height of 20, x from 40 to 59 and y from 60 to 79 hit.
      if (at.x < top.x || at.x >= top.x + line || at.y < top.y || at.y >= top.y + line) continue;
      auto picture = QueryAs<IHostPictureObject>(object.get());
      // The downcast relies on picture objects in these edits being CChatPicture. AddPicture makes
      // that type, and OnSend passes the same objects on to the message area. Another class with
      // this interface must not be put into the edits.
      if (picture) return ComPtr<CChatPicture>(static_cast<CChatPicture*>(picture.get()));
    }
    return {};
  }

  void ShowMenu(DWORD area, POINT at) {
    ILWRichEdit* edit = area == ChatFrameArea::kInput ? input_.get() : messages_.get();
    auto menu = Util::LW::Create<ILWMenu>();
    if (!menu || !edit) return;
    // The event's point serves only for this hit test; the menu itself opens at the cursor.
    ComPtr<CChatPicture> picture = PictureAt(edit, at);
    ComPtr<IMVData> context = Context();
    context->Set(kChatFrameId, frame_id_);
    context->Set(kChatFrameType, kContactFrameType);
    context->Set(kStoreFace, FALSE);
    ComPtr<IMVData> item = Util::Data::CreateMVData();
    item->SetObject(u"RichEditFrom", edit);
    if (picture) item->SetObject(u"RichEditOle", static_cast<IHostPictureObject*>(picture.get()));
    context->Set(kItemData, item);

    ComPtr<ILWMenuItem> copy;
    if (SUCCEEDED(menu->CreateItem(copy.Put())) && copy) {
      copy->SetName(kCopyItem);
      copy->SetText(u"Copy");
      menu->AppendItem(copy.get());
    }
    std::vector<Entry> entries;
    // Asks the managers of one extension point for menu data and turns each answer into an item.
    // It may run twice for one menu, and entries is shared between the runs, so names stay
    // distinct and the order is kept.
    auto add = [&](const GUID& point, IMVData* ctx) {
      core_->managers().Each<IHostExtensionItem>(point, [&](IHostExtensionItem* object) {
        ComPtr<IMVData> entry;
        if (FAILED(object->GetData(0, CMVBSTR(u"default"), ctx, entry.Put())) || !entry) return;
        ComPtr<ILWMenuItem> menu_item;
        if (FAILED(menu->CreateItem(menu_item.Put())) || !menu_item) return;
        // The letter follows the number of entries so far: the first is entrya, the second entryb.
        // The command handler finds the entry again by this name.
        const std::u16string name = u"entry" + std::u16string(1, static_cast<char16_t>(u'a' + entries.size()));
        // The separator goes in only before the first entry, so a menu without extension entries
        // ends with the copy item.
        if (entries.empty()) menu->AppendSeparator();
        menu_item->SetName(name);
        menu_item->SetText(entry->Value(kText));
        menu_item->SetIcon(entry->Value(kTexture));
        // An entry that does not say whether it is enabled counts as enabled.
        if (!entry->Value(kEnable, true)) QueryAs<ILWFrame>(menu_item.get())->Enable(FALSE);
        menu->AppendItem(menu_item.get());
        entries.push_back({name, object, ComPtr<IMVData>(ctx)});
      });
    };
    if (picture) {
      // The picture entries get a copy, so the file path does not leak into the context of the
      // area's own entries added afterwards.
      ComPtr<IMVData> picture_context = Util::Data::CreateMVData();
      context->CopyTo(picture_context.get());
      picture_context->Set(kPictureFile, picture->path());
      add(HostExtPoint::kChatPictureMenu, picture_context.get());
    }
    add(area == ChatFrameArea::kInput ? HostExtPoint::kChatInputMenu : HostExtPoint::kChatShowMenu, context.get());
    ComPtr<ILWRichEdit> held(edit);
    // The handler captures the entries and the edit by value and not this object, so it keeps its
    // own references while a command runs. A missing record gives an empty name, which matches no
    // item.
    auto relay = lw::MakeControlEventRelay([entries, held](DWORD, ILWElement*, IMVData* record) {
      const std::u16string chosen = record ? record->Value(Key<std::u16string>{lw::menu_event::kName}) : u"";
      if (chosen == kCopyItem) held->Copy();
      for (const Entry& e : entries)
        if (e.name == chosen) e.object->OnCommand(0, 0, 0, e.context.get());
      return S_OK;
    });
    menu->SetCommandSink(relay.get(), ToId(ControlEvent::kMenuCommand));
    const POINT cursor = Util::LW::GetCursorPos();
    menu->TrackPopup(QueryAs<ILWFrame>(window_.get()).get(), cursor.x, cursor.y, 0, nullptr);
    // The relay is reset as soon as TrackPopup returns, so the chosen command has to arrive during
    // that call.
    lw::ResetRelay(relay.get());
  }

  // The input goes to the message area as it is, pictures too; nothing is sent anywhere.
  void OnSend(IMVData*) {
    std::u16string text;
    LONG length = 0;
    // An empty input sends nothing and leaves the message area untouched.
    if (!input_ || FAILED(input_->GetText(&text)) || text.empty()) return;
    auto from = QueryAs<ILWRichEditOle>(input_.get());
    auto to = QueryAs<ILWRichEditOle>(messages_.get());
    messages_->GetTextLength(&length);
    // Insertion happens at the selection, so the caret is first set behind the last character;
    // otherwise the text could land in the middle or replace what is selected.
    messages_->SetSel(length, length);
    // The first message starts without a line break, later ones begin on a new line.
    messages_->InsertText(length ? u"\nMe: " : u"Me: ", nullptr);
    std::u16string run;
    for (LONG i = 0; i < static_cast<LONG>(text.size()); ++i) {
      ComPtr<IUnknown> object;
      // Plain characters collect in run until an object is met. For "hi", a picture and "you", the
      // loop inserts "hi", then the picture, and the last insertion after the loop adds "you". A
      // placeholder without an object behind it stays in the text as a character.
      if (text[i] != kObjectChar || !from || !to || from->GetObject(i, object.Put()) != S_OK || !object) {
        run.push_back(text[i]);
        continue;
      }
      messages_->InsertText(run, nullptr);
      run.clear();
      if (auto picture = QueryAs<IHostPictureObject>(object.get())) {
        HostPictureInfo info;
        info.mask = 1;
        picture->GetPictureInfo(&info);
        // The same object is inserted again, not a copy, so the message area's menu finds the
        // picture and its path too.
        to->InsertObject(info.path, object.get());
      }
    }
    messages_->InsertText(run, nullptr);
    input_->Clear();
  }

  void OnClose(IMVData*) { Close(); }

  void OnPicture(IMVData*) {
    CMVFileDialog dialog(true, {}, {}, kOfnFileMustExist, u"Pictures|*.png;*.jpg;*.jpeg;*.gif;*.bmp");
    dialog.SetTitle(u"Choose a picture");
    // The file filter is only a help for the user; AddPicture checks the content, and a file that
    // is no picture changes nothing.
    if (dialog.DoModal(QueryAs<ILWFrame>(window_.get()).get())) AddPicture(dialog.GetPathName());
  }

  CControlEventSink<Impl> buttons_{this};
  std::vector<ComPtr<ILWFrameListener>> relays_;
};

ChatWindow::ChatWindow(CHostCore* core, DWORD uin, std::u16string name)
    : impl_(std::make_unique<Impl>(core, uin, std::move(name))) {}
ChatWindow::~ChatWindow() = default;
bool ChatWindow::Create(int cascade) { return impl_->Create(cascade); }
void ChatWindow::Close() { impl_->Close(); }
// A closed window object can live on in the map of ChatWindows, so holding a pointer to it does
// not mean the window is open.
bool ChatWindow::IsOpen() const { return impl_->window_ != nullptr; }
ILWWindow* ChatWindow::window() const { return impl_->window_.get(); }
DWORD ChatWindow::uin() const { return impl_->uin_; }
DWORD ChatWindow::frame_id() const { return impl_->frame_id_; }
ILWRichEdit* ChatWindow::input() const { return impl_->input_.get(); }
ILWRichEdit* ChatWindow::messages() const { return impl_->messages_.get(); }
IUnknown* ChatWindow::news_bar() const { return impl_->news_bar_.get(); }
bool ChatWindow::news_bar_is_compact() const { return impl_->compact_bar_; }
const std::vector<ComPtr<IUnknown>>& ChatWindow::title_icons() const { return impl_->title_icons_; }
const std::vector<ComPtr<IUnknown>>& ChatWindow::tool_controls() const { return impl_->tool_controls_; }
bool ChatWindow::AddPicture(const std::u16string& path) { return impl_->AddPicture(path); }
ComPtr<IMVArray> ChatWindow::CollectStateReport() { return impl_->CollectStateReport(); }

ChatWindows::ChatWindows(CHostCore* core) : core_(core) {
  // Both callbacks capture this object; the destructor replaces them with empty ones.
  SetChatWindows(
      core_, [this](DWORD uin) { Open(uin, Util::Contact::GetPublicName(uin)); },
      [this](DWORD uin) {
        if (ChatWindow* open = Find(uin)) open->Close();
      });
}
ChatWindows::~ChatWindows() {
  // The callbacks go first, so sessions ended by CloseAll cannot call into an object that is being
  // destroyed.
  SetChatWindows(core_, {}, {});
  CloseAll();
}

ChatWindow* ChatWindows::Open(DWORD uin, const std::u16string& name) {
  // The test of uin against zero also matters for opening_, which is zero when no opening is under
  // way. A nested call for the same uin returns null and leaves the window to the outer call.
  if (!core_ || !uin || opening_ == uin) return nullptr;
  if (ChatWindow* open = Find(uin)) {
    open->window()->BringToFront();
    return open;
  }
  // Close does not touch the map, so windows closed by the user stay in it until this sweep. It
  // also makes the size used for the cascade count open windows only.
  std::erase_if(windows_, [](const auto& w) { return !w.second->IsOpen(); });
  // The host's session of the chat comes first, as a chat the plug-in opens has one;
  // the session's call back for its window is this very opening.
  opening_ = uin;
  Util::ChatSession::OpenContactChatSession(uin, nullptr);
  opening_ = 0;
  auto window = std::make_unique<ChatWindow>(core_, uin, name);
  // The new window is not in the map yet: with none open the cascade is 0, with two open it is 2.
  // If creation fails, the object is dropped and the map stays as it was.
  if (!window->Create(static_cast<int>(windows_.size()))) return nullptr;
  ChatWindow* made = window.get();
  windows_[uin] = std::move(window);
  return made;
}

// A closed window still in the map is reported as null, the same as an unknown uin.
ChatWindow* ChatWindows::Find(DWORD uin) const {
  auto found = windows_.find(uin);
  return found != windows_.end() && found->second->IsOpen() ? found->second.get() : nullptr;
}

void ChatWindows::CloseAll() {
  // Closing a window does not erase its entry, so the loop can run over the map; the objects are
  // freed together afterwards.
  for (auto& [uin, window] : windows_) window->Close();
  windows_.clear();
}

}  // namespace zimo

/*
 * Replaces typed text forms of faces in a rich edit with the faces, for as long as the host's
 * setting is on. The setting is read once at construction and again when a frame event reports a
 * change; each edit of the input then runs a pass over the known faces, using the cached value.
 * The pass edits the same input it listens to, so a flag keeps its own changes from starting
 * another pass. The event sink is reference counted and can outlive the owner, so it is detached
 * before it is unregistered.
 */
#include "zimo/windows/chat_face_shortcut.h"

#include <functional>
#include <string>
#include <utility>

#include "platform/com/bstr.h"
#include "platform/com/object.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/services/chat_frame_ext.h"
#include "platform/services/chat_settings.h"
#include "platform/services/face_service.h"
#include "zimo/core/host_core.h"
#include "zimo/core/host_log.h"

namespace zimo {

namespace {

// The query's result code is dropped: a null core or a missing service both come back as an empty
// pointer, which callers must test.
template <class I>
ComPtr<I> HostService(CHostCore* core) {
  ComPtr<I> service;
  if (core) core->QueryService(I::kIid, service.PutVoid());
  return service;
}

class CFrameSink final : public com::Object<IChatFrameEventSink> {
 public:
  explicit CFrameSink(std::function<void()> on_change) : on_change_(std::move(on_change)) {}
  HRESULT OnEvent(DWORD, DWORD event, IUnknown*) override {
    if (event != ChatFrameEvent::kUseFaceQuoteStringChange || !on_change_) return S_OK;
    auto fn = on_change_;  // the handler may end this sink
    fn();
    return S_OK;
  }
  // After this an event that still arrives finds no callback and returns S_OK.
  void Detach() { on_change_ = nullptr; }

 private:
  std::function<void()> on_change_;
};

}  // namespace

class ChatFaceShortcut::Impl {
 public:
  // The sink and the edit handler are connected even when the switch is off, so turning it on
  // later works without reopening the window.
  Impl(CHostCore* core, ILWRichEdit* input) : core_(core), input_(input) {
    Reread();
    sink_ = com::Make<CFrameSink>([this] { Reread(); });
    if (core_) {
      core_->extensions().Register(IChatFrameEventSink::kIid, ChatFrameExtMatch::kFrameFilter,
                                   ChatFrameEvent::kUseFaceQuoteStringChange, sink_.get());
    }
    if (input_) events_.Connect(input_.get(), ControlEvent::kEditChanged, &Impl::OnEdited);
  }
  ~Impl() {
    events_.DisconnectAll();
    sink_->Detach();
    if (core_) core_->extensions().Unregister(IChatFrameEventSink::kIid, sink_.get());
  }

  bool on() const { return on_; }

 private:
  void Reread() {
    BOOL on = FALSE;
    if (auto settings = HostService<IHostChatSettings>(core_)) settings->GetFaceShortcut(&on);
    if ((on != FALSE) == on_) return;
    on_ = on != FALSE;
    HostLog("chat", on_ ? "typed faces turn into faces" : "typed faces stay text");
  }

  // Each text form of a face in the input becomes the face; the caret stays after what it stood after.
  void OnEdited(IMVData*) {
    // InsertFace changes the text and can raise this event again; converting_ stops that inner
    // call.
    if (!on_ || converting_) return;
    auto faces = HostService<IFaceService>(core_);
    if (!faces) return;
    converting_ = true;
    LONG start = 0, end = 0;
    input_->GetSel(&start, &end);
    LONG caret = end;
    bool changed = false;
    DWORD count = 0;
    faces->GetFaceCount(&count);
    for (DWORD i = 0; i < count; ++i) {
      ComPtr<IFaceInfo> face;
      // The index starts at -1, so a face that leaves it unset is skipped.
      INT index = -1;
      if (FAILED(faces->GetFaceAt(i, face.Put())) || !face || FAILED(face->GetIndex(&index)) || index < 0) continue;
      for (DWORD form : {kFaceFormEmoticon, kFaceFormShortCode, kFaceFormCode})
        changed |= Replace(face.get(), form, index, &caret);
    }
    // Each replacement moves the selection, so the tracked caret is put back once, at the end. If
    // nothing changed, the user's selection is left alone.
    if (changed) input_->SetSel(caret, caret);
    converting_ = false;
  }
  // For "hi /smile" with the caret at 9, the form starts at 3 and has length 6. The face takes one
  // position, so the caret drops by 5 to 4, right behind it. A caret at 5, inside the form, also
  // goes to 4.
  bool Replace(IFaceInfo* face, DWORD form, INT index, LONG* caret) {
    CMVBSTR text;
    if (FAILED(face->GetTextForm(form, &text)) || text.Str().empty()) return false;
    const std::u16string shortcut = text.Str();
    const LONG length = static_cast<LONG>(shortcut.size());
    bool changed = false;
    std::u16string all;
    input_->GetTextRange(0, -1, &all);
    for (size_t at = all.find(shortcut); at != std::u16string::npos; at = all.find(shortcut)) {
      const LONG start = static_cast<LONG>(at);
      input_->SetSel(start, start + length);
      // Stopping here matters: the form would still be in the text and the search would find it
      // forever.
      if (FAILED(input_->InsertFace(index))) break;
      changed = true;
      // The form becomes one character: a caret behind it moves with it.
      if (*caret >= start + length) {
        *caret -= length - 1;
      } else if (*caret > start) {
        *caret = start + 1;
      }
      // Positions shift after each insertion, so the text is read afresh. Clearing it first lets a
      // failed read end the loop.
      all.clear();
      input_->GetTextRange(0, -1, &all);
    }
    return changed;
  }

  CHostCore* core_;
  ComPtr<ILWRichEdit> input_;
  ComPtr<CFrameSink> sink_;
  CControlEventSink<Impl> events_{this};
  bool on_ = false;
  bool converting_ = false;
};

ChatFaceShortcut::ChatFaceShortcut(CHostCore* core, ILWRichEdit* input) : impl_(std::make_unique<Impl>(core, input)) {}
ChatFaceShortcut::~ChatFaceShortcut() = default;
bool ChatFaceShortcut::on() const { return impl_->on(); }

}  // namespace zimo

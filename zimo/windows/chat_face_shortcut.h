#pragma once
// The host's switch that turns the text forms of faces ("/smile", ":)") typed into a
// chat window's input box into the faces themselves. A window reads the switch when
// it opens and again whenever it is told of a change (IChatFrameEventSink, event
// ChatFrameEvent::kUseFaceQuoteStringChange), as the plug-in's edits tell it when
// their menu flips the switch. UI thread only.

#include <memory>

#include "platform/lw/api/rich_edit.h"

namespace zimo {

class CHostCore;

class ChatFaceShortcut {
 public:
  /// Follows the switch for `input` until destroyed.
  ChatFaceShortcut(CHostCore* core, ILWRichEdit* input);
  ~ChatFaceShortcut();
  ChatFaceShortcut(const ChatFaceShortcut&) = delete;
  ChatFaceShortcut& operator=(const ChatFaceShortcut&) = delete;

  /// The switch as the window read it last.
  bool on() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zimo

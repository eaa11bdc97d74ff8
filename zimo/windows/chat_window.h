#pragma once
// The host's chat windows with buddies, one per buddy: the buddy's name with the
// extensions' title icons, a message area, the extensions' news bars, a tool row
// with a picture button and the extensions' controls, and the input box. The host
// chats no further: Send moves the input into the message area. When a window
// opens it asks the content listeners of chat_frame_ext.h whether they have news
// of the buddy (event 10) and, when one has, the compact bar, else the full bar.
// Its menus offer the extension managers' entries of the input box, the message
// area and pictures. While the host's face-shortcut switch is on, face forms typed
// into the input box become faces (chat_face_shortcut.h). UI thread only.
//
//   zimo::ChatWindows chats(core);
//   zimo::ChatWindow* chat = chats.Open(10002, u"Ben Cole");
//
// While a ChatWindows lives, a chat session that code opens opens its window, and
// one closed by code closes it; a window the user closes ends its session.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/lw/api/rich_edit.h"
#include "platform/lw/api/window.h"

struct IMVArray;

namespace zimo {

class CHostCore;

class ChatWindow {
 public:
  ChatWindow(CHostCore* core, DWORD uin, std::u16string name);
  ~ChatWindow();
  ChatWindow(const ChatWindow&) = delete;
  ChatWindow& operator=(const ChatWindow&) = delete;

  /// Builds and shows the window; false (and logged) when the skin lacks it.
  bool Create(int cascade);
  void Close();
  bool IsOpen() const;

  ILWWindow* window() const;
  DWORD uin() const;
  /// The window's id, as its menus' contexts give it ("dwChatFrameID").
  DWORD frame_id() const;
  ILWRichEdit* input() const;
  ILWRichEdit* messages() const;
  /// What the extensions put into the window: the news bar (compact or full), the
  /// title icons, the tool row's controls.
  IUnknown* news_bar() const;
  bool news_bar_is_compact() const;
  const std::vector<ComPtr<IUnknown>>& title_icons() const;
  const std::vector<ComPtr<IUnknown>>& tool_controls() const;

  /// Puts a picture file into the input box at the caret; false when it is no picture.
  bool AddPicture(const std::u16string& path);
  /// The values the window's controls give for the host's state report.
  ComPtr<IMVArray> CollectStateReport();

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

class ChatWindows {
 public:
  explicit ChatWindows(CHostCore* core);
  ~ChatWindows();
  ChatWindows(const ChatWindows&) = delete;
  ChatWindows& operator=(const ChatWindows&) = delete;

  /// The open window of `uin`, brought to the front, or a new one; null when it cannot be built.
  ChatWindow* Open(DWORD uin, const std::u16string& name);
  ChatWindow* Find(DWORD uin) const;
  void CloseAll();

 private:
  CHostCore* core_;
  std::map<DWORD, std::unique_ptr<ChatWindow>> windows_;
  DWORD opening_ = 0;  // the uin whose session the host opens for its own window
};

}  // namespace zimo

#pragma once
// The flags behind the buddies' names in the main panel's buddy list: each row of a
// buddy asks the extension managers' flag point for its flag, plays its pictures
// once (100 ms each) and rests on the last, shows the flag's line (faces as their
// pictures) in place of the signature, and hands a click on the flag back to the point. The plug-in asks for a
// buddy's flag again through the core's notification, or tells that the buddy's newest
// messages changed. UI thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/lw/api/text.h"
#include "platform/taskline/callback_sink.h"

struct IMVCore;
struct IMVData;
struct ILWFrame;
struct ILWControlEventListener;
struct ILWRichStatic;

namespace zimo {

class CHostCore;

class BuddyFlags {
 public:
  explicit BuddyFlags(CHostCore* core);
  ~BuddyFlags();
  BuddyFlags(const BuddyFlags&) = delete;
  BuddyFlags& operator=(const BuddyFlags&) = delete;

  /// The row of `uin` (with its "BuddyFlag" image and "BuddySignature" text); asks for its flag.
  void Attach(DWORD uin, ILWFrame* row, std::u16string signature);
  /// Forgets every row (the list is built again).
  void Clear();
  /// Asks the flag of `uin` again; `kind` "default" or "timestamp".
  void Refresh(DWORD uin, std::u16string_view kind);

  /// What a row shows now, for tests: the pictures of its flag (empty: no flag), the frame on screen.
  std::vector<std::u16string> PicturesOf(DWORD uin) const;
  std::u16string ShownPicture(DWORD uin) const;
  DWORD TimeStampOf(DWORD uin) const;

 private:
  struct Row;
  class Notify;
  class Newest;
  class Bits;
  /// Asks every row for its flags again.
  void RefreshAll();
  void Show(Row& row, IMVData* flag);
  void ShowNews(ILWRichStatic* news, const std::u16string& text);
  void OnTick();
  void OnClick(DWORD uin);

  CHostCore* core_;
  ComPtr<Notify> notify_;
  ComPtr<Newest> newest_;
  ComPtr<Bits> bits_;
  std::map<DWORD, std::unique_ptr<Row>> rows_;
  std::vector<ComPtr<ILWControlEventListener>> relays_;
  MVTimer::CallbackSink timer_{[this](DWORD) { OnTick(); }};
  bool ticking_ = false;
};

}  // namespace zimo

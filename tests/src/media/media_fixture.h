#pragma once
// Pictures made by the real encoders, put on the world's picture server, the
// picture controls placed in a window, and recorders of the picture events and
// callbacks.

#include <string>
#include <vector>

#include "core/api/events.h"
#include "media/api/image_mgr.h"
#include "platform/com/object.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/window.h"
#include "support/callback_log.h"
#include "support/test_world.h"

namespace media_test {

/// A picture of `w` x `h` in `format` (kCxFormatJpg, ...), one colour.
std::vector<BYTE> MakePicture(DWORD w, DWORD h, DWORD format, DWORD rgb = 0x3366CC);
void WriteHostFile(const std::u16string& path, const std::vector<BYTE>& bytes);
std::vector<BYTE> ReadHostFile(const std::u16string& path);
/// Width and height of a picture file; 0 x 0 when it is none.
std::pair<DWORD, DWORD> PictureSize(const std::u16string& path);

/// Uploads `bytes` to the world's picture server as the plug-in would and gives the picture's URL.
std::u16string PublishPicture(support::TestWorld& world, const std::vector<BYTE>& bytes,
                              const std::u16string& name = u"pic.jpg");
/// Puts `bytes` on the plain file store (served as they are) and gives their URL.
std::u16string PublishFile(support::TestWorld& world, const std::vector<BYTE>& bytes);
/// The base of the world's file port, "http://127.0.0.1:PORT".
std::u16string FileServer(support::TestWorld& world);
/// How often the server was asked for `path` ("ID/240", "ID" for the URL as it is).
int PictureGets(support::TestWorld& world, const std::u16string& url, const std::u16string& suffix);
/// The server forgets the picture: from now on it answers its every size with "not found".
void ForgetPicture(support::TestWorld& world, const std::u16string& url);
/// Whether the bubble tip that shows says `text`.
bool BubbleSays(std::u16string_view text);

struct DownloadEvent {
  BYTE result;
  std::u16string url;
  BYTE size;
  std::u16string path;
};

class CDownloadEvents final : public com::Object<ISkribImageDownloadEvt> {
 public:
  HRESULT OnDownloadImageComplete(BYTE result, BSTR url, BYTE size, BSTR path) override {
    events.push_back({result, url ? url : u"", size, path ? path : u""});
    return S_OK;
  }
  std::vector<DownloadEvent> events;
  Subscription subscription = Listen<ISkribImageDownloadEvt>(this);
};

using CCallbackRecorder = support::CCallbackLog;

/// The usage reports the controls send, in order.
/// Makes the control `clsid` in `window`, as a layout would, at `at`; null when it cannot be made.
template <class I>
ComPtr<I> PlaceControl(ILWWindow* window, REFCLSID clsid, POINT at) {
  ComPtr<I> control = Util::LW::Create<I>(clsid);
  if (!control || FAILED(control->OnCreate(window, nullptr))) return nullptr;
  ComPtr<ILWFrame> parent;
  control->GetParent(parent.Put());
  if (!parent) window->AddChild(control.get());
  control->MoveTo(at.x, at.y);
  return control;
}

}  // namespace media_test

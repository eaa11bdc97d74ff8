/*
 * Reads a yellow-bar notice node by node and fires it to the ISkribPushNotifyEvt listeners as one
 * record. The nodes gather in an array that is handed on only when the whole body has read, so a
 * bad node late in the body drops the good ones before it too.
 */
#include "zimo/services/yellow_bar_push.h"

#include "platform/corekit/mv_data.h"
#include "platform/services/push_notify_evt.h"
#include "zimo/core/extension_registry.h"
#include "zimo/core/host_log.h"
#include "zimo/services/push_body_reader.h"

namespace zimo {

namespace {

enum NodeKind : std::uint64_t { kTextNode = 1, kStyleNode = 2 };

// Nodes carry no length of their own, so one of an unknown kind cannot be stepped over and fails
// the push.
bool ReadNode(PushBodyReader& in, IMVData* node) {
  std::uint64_t kind = 0;
  if (!in.Read(1, &kind)) return false;
  if (kind == kTextNode) {
    std::u16string text, url;
    if (!in.ReadText16(&text) || !in.ReadText16(&url)) return false;
    node->Set(Key<std::u16string>(u"YellowBar_strText"), text);
    if (!url.empty()) node->Set(Key<std::u16string>(u"YellowBar_strURL"), url);
    return true;
  }
  if (kind != kStyleNode) return false;
  std::uint64_t icon = 0, text_color = 0, link_color = 0, timed = 0, seconds = 0;
  // The seconds are in the body even when `timed` is 0 and must be read then as well, or the next
  // node would start two bytes early.
  if (!in.Read(2, &icon) || !in.Read(4, &text_color) || !in.Read(4, &link_color) || !in.Read(1, &timed) || timed > 1 ||
      !in.Read(2, &seconds)) {
    return false;
  }
  node->Set(Key<WORD>(u"YellowBar_wDefaultIconID"), static_cast<WORD>(icon));
  node->Set(Key<DWORD>(u"YellowBar_dwTextDefaultColor"), static_cast<DWORD>(text_color));
  node->Set(Key<DWORD>(u"YellowBar_dwLinkDefaultColor"), static_cast<DWORD>(link_color));
  if (timed) node->Set(Key<WORD>(u"YellowBar_wDisTime"), static_cast<WORD>(seconds));
  return true;
}

}  // namespace

void OnYellowBarPush(ExtensionRegistry* listeners, const cs::Frame& push) {
  PushBodyReader in(push.body);
  std::uint64_t count = 0;
  bool ok = in.Read(2, &count);
  ComPtr<IMVArray> nodes = Util::Data::CreateMVArray();
  // The count is not trusted for any allocation; the loop ends at the first node that does not
  // read. The nine bytes 00 01 01 00 02 48 69 00 00 give one text node, "Hi", without an address.
  for (std::uint64_t i = 0; ok && i < count; ++i) {
    ComPtr<IMVData> node = Util::Data::CreateMVData();
    ok = ReadNode(in, node.get());
    if (ok) nodes->Append(node);
  }
  // Bytes left after the last node fail the push too. A count of 0 with nothing after it passes,
  // and listeners get an empty array.
  if (!ok || !in.AtEnd()) {
    HostLog("push", "a yellow-bar push that does not read is dropped");
    return;
  }
  if (!listeners) return;
  ComPtr<IMVData> notice = Util::Data::CreateMVData();
  notice->SetObject<IMVArray>(u"YellowBar_arrNodeInfo", nodes.get());
  listeners->Fire<ISkribPushNotifyEvt>([&](ISkribPushNotifyEvt* sink) { sink->OnYellowBarNotify(notice.get()); });
}

}  // namespace zimo

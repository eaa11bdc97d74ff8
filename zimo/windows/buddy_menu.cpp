/*
 * Gathers menu entries from extension objects for one buddy, runs them as a popup at the cursor
 * and passes the chosen command back to the object behind it. The two public functions only check
 * their ids, fill a context record and pick the frame and extension points; ShowMenu does the
 * rest. That one record goes into GetData while entries are gathered and into OnCommand after the
 * choice, so an extension gets the same context both times.
 */
#include "zimo/windows/buddy_menu.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/events.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/relays.h"
#include "platform/services/host_ext_mgr.h"
#include "zimo/core/host_core.h"

namespace zimo {

namespace {

inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<BOOL> kDiscuss{u"bDiscuss"};
inline constexpr Key<DWORD> kGroupId{u"dwGroupId"};
inline constexpr Key<std::u16string> kText{u"text"};
inline constexpr Key<std::u16string> kTexture{u"texture"};

// Ties a menu row to its source: `name` finds it again in the command record, `text` is compared
// to drop duplicates, and the reference keeps the object alive until its click is handed over.
struct Entry {
  std::u16string name, text;
  ComPtr<IHostExtensionItem> object;
};

// Cannot collide with an extension's row, whose name starts with "entry".
constexpr char16_t kChatItem[] = u"chat";

void ShowMenu(CHostCore* core, ILWWindow* owner, IMVData* context, HostFrame frame,
              std::initializer_list<const GUID*> points, std::function<void()> open_chat = {}) {
  auto menu = Util::LW::Create<ILWMenu>();
  if (!core || !menu) return;
  std::vector<Entry> entries;
  if (open_chat) {
    ComPtr<ILWMenuItem> item;
    if (SUCCEEDED(menu->CreateItem(item.Put())) && item) {
      item->SetName(kChatItem);
      item->SetText(u"Send a message");
      menu->AppendItem(item.get());
    }
  }
  for (const GUID* point : points) {
    // While the size still equals this, the point has added nothing, which tells its first row
    // from the later ones.
    const size_t before = entries.size();
    core->managers().Each<IHostExtensionItem>(
        *point,
        [&](IHostExtensionItem* object) {
          ComPtr<IMVData> entry;
          if (FAILED(object->GetData(0, CMVBSTR(u"default"), context, entry.Put())) || !entry) return;
          const std::u16string text = entry->Value(kText);
          // Managers that give the same entry show it once; the first one answers its click.
          if (text.empty() ||
              std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.text == text; }))
            return;
          ComPtr<ILWMenuItem> item;
          if (FAILED(menu->CreateItem(item.Put())) || !item) return;
          // The suffix follows the total over all points: "entrya", "entryb", and so on. Names
          // therefore stay distinct from one point to the next.
          const std::u16string name = u"entry" + std::u16string(1, static_cast<char16_t>(u'a' + entries.size()));
          // With a chat item and two entries from the first point, a line goes in at size 0 and
          // the next at size 2, before the second point's first entry. A point that adds nothing
          // leaves no stray line.
          if (entries.size() == before && (before > 0 || open_chat)) menu->AppendSeparator();
          item->SetName(name);
          item->SetText(text);
          item->SetIcon(entry->Value(kTexture));
          menu->AppendItem(item.get());
          entries.push_back({name, text, object});
        },
        frame);
  }
  if (entries.empty() && !open_chat) return;
  auto relay = lw::MakeControlEventRelay(
      [entries, context = ComPtr<IMVData>(context), open_chat](DWORD, ILWElement*, IMVData* record) {
        // Without a record the name is empty and matches no row.
        const std::u16string chosen = record ? record->Value(Key<std::u16string>{lw::menu_event::kName}) : u"";
        if (chosen == kChatItem) open_chat();
        for (const Entry& e : entries) {
          if (e.name == chosen) e.object->OnCommand(0, 0, 0, context.get());
        }
        return S_OK;
      });
  menu->SetCommandSink(relay.get(), ToId(ControlEvent::kMenuCommand));
  const POINT at = Util::LW::GetCursorPos();
  menu->TrackPopup(QueryAs<ILWFrame>(owner).get(), at.x, at.y, 0, nullptr);
  // Cut once TrackPopup returns, so a choice has to reach the sink before then.
  lw::ResetRelay(relay.get());
}

}  // namespace

void ShowBuddyMenu(CHostCore* core, ILWWindow* owner, DWORD uin, std::function<void()> open_chat) {
  if (!uin) return;
  ComPtr<IMVData> context = Util::Data::CreateMVData();
  context->Set(kUin, uin);
  context->Set(kDiscuss, FALSE);
  ShowMenu(core, owner, context.get(), HostFrame::kMain, {&HostExtPoint::kBuddyMenu, &HostExtPoint::kContactListMenu},
           std::move(open_chat));
}

void ShowGroupMemberMenu(CHostCore* core, ILWWindow* owner, DWORD uin, DWORD group_id) {
  if (!uin || !group_id) return;
  ComPtr<IMVData> context = Util::Data::CreateMVData();
  context->Set(kUin, uin);
  context->Set(kGroupId, group_id);
  context->Set(kDiscuss, FALSE);
  // A group window asks the managers made for group windows only.
  ShowMenu(core, owner, context.get(), HostFrame::kGroup, {&HostExtPoint::kBuddyMenu});
}

}  // namespace zimo

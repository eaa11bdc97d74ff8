/*
 * Builds and tracks the context menu of a rich edit: Cut, Copy, Paste and Select All.
 * TrackEditMenu adds entries from one table according to the edit's state, and a relay passes the
 * chosen item's name to Run, which looks it up in the same table and performs the command.
 */
#include "ui/base/api/edit_menu.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "core/api/strings.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/rich_edit.h"

namespace {

constexpr DWORD kMenuEvent = static_cast<DWORD>(ControlEvent::kMenuCommand);

enum class EditCommand { kCut, kCopy, kPaste, kSelectAll };
// The name ties a menu item to its command, so it must be unique in the table; text is the key of
// the string to load.
struct EditEntry {
  EditCommand command;
  const char16_t* name;
  const char16_t* text;
};
constexpr EditEntry kEditEntries[] = {
    {EditCommand::kCut, u"57635", u"Skrib_Rich_Menu_Cut"},
    {EditCommand::kCopy, u"57634", u"Skrib_Rich_Menu_Copy"},
    {EditCommand::kPaste, u"57637", u"Skrib_Rich_Menu_Paste"},
    {EditCommand::kSelectAll, u"57642", u"Skrib_Rich_Menu_SelectAll"},
};

void Run(ILWRichEdit* edit, IMVData* record) {
  std::u16string name;
  // A record without a name, or with one not in the table, does nothing.
  if (!record || !record->GetAs(u"name", &name) || name.empty()) return;
  const auto* entry = std::find_if(std::begin(kEditEntries), std::end(kEditEntries),
                                   [&](const EditEntry& e) { return name == e.name; });
  if (entry == std::end(kEditEntries)) return;
  switch (entry->command) {
    case EditCommand::kCut:
      edit->Cut();
      break;
    case EditCommand::kCopy:
      edit->Copy();
      break;
    case EditCommand::kPaste:
      edit->Paste();
      break;
    case EditCommand::kSelectAll:
      // From 0 to -1 selects the whole text.
      edit->SetSel(0, -1);
      break;
  }
}

}  // namespace

void TrackEditMenu(ILWRichEdit* edit, POINT at, bool has_text) {
  auto menu = Util::LW::Create<ILWMenu>();
  if (!menu || !edit) return;
  // The relay below captures only the raw pointer, so this reference keeps the edit alive while
  // the menu is up.
  ComPtr<ILWRichEdit> hold(edit);
  // The starting values are the cautious ones: if a query leaves them untouched, Cut and Paste are
  // left out.
  BOOL read_only = TRUE;
  edit->IsReadOnly(&read_only);
  LONG start = 0, end = 0;
  edit->GetSel(&start, &end);
  BOOL can_paste = FALSE;
  edit->CanPaste(&can_paste);
  // A selection from 3 to 7 enables Cut and Copy; a bare caret, 5 to 5, greys them.
  const bool selected = start != end;
  for (const auto& entry : kEditEntries) {
    bool enabled = true;
    switch (entry.command) {
      case EditCommand::kCut:
      case EditCommand::kPaste:
        // Continues the loop, not the switch: a read-only edit gets no Cut or Paste item at all,
        // whereas an unavailable command elsewhere is shown disabled.
        if (read_only) continue;
        enabled = entry.command == EditCommand::kCut ? selected : can_paste != FALSE;
        break;
      case EditCommand::kCopy:
        enabled = selected;
        break;
      case EditCommand::kSelectAll:
        enabled = has_text;
        break;
    }
    ComPtr<ILWMenuItem> item;
    if (FAILED(menu->CreateItem(item.Put())) || !item) continue;
    item->SetName(entry.name);
    item->SetText(LoadPluginString(entry.text));
    item->SetChecked(FALSE);
    item->Enable(enabled);
    menu->AppendItem(item.get());
  }
  auto sink = lw::MakeControlEventRelay([edit](DWORD id, ILWElement*, IMVData* record) {
    if (id == kMenuEvent) Run(edit, record);
    return S_OK;
  });
  menu->SetCommandSink(sink.get(), kMenuEvent);
  menu->TrackPopup(edit, at.x, at.y, 0, nullptr);
  // Cuts the relay before hold goes out of scope, so its raw edit pointer is not used after this
  // function.
  lw::ResetRelay(sink.get());
}

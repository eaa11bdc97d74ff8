/*
 * Builds a real window with a scroll view and a sorted container, and answers the callbacks of the
 * row managers placed on it. Open creates the controls and makes the site the managers' owner;
 * rows then arrive through AttachGapItem, where RowAt finds them later, and gap clicks come back
 * through OnGapClick. The getters share one rule: E_INVALIDARG for a null out pointer, E_FAIL
 * while the object asked for is not there. Close has to undo the ownership before the controls go.
 */
#include "src/ui/items/list_site.h"

#include <gtest/gtest.h>

#include "platform/lw/api/menu.h"
#include "platform/lw/api/message_box.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/scroll.h"
#include "ui/items/api/fail_prompt.h"

namespace items_test {

// Call this before the action that opens the menu: it posts itself again until a menu is the top
// window. The names are written later through the pointer, so the vector must outlive that moment.
void ReadMenuThenChoose(std::vector<std::u16string>* items, std::u16string choose, QString screenshot) {
  ui::Later([items, choose, screenshot] {
    auto menu = QueryAs<ILWMenu>(ui::TopWindow(ILWMenu::kIid).get());
    if (!menu) return ReadMenuThenChoose(items, choose, screenshot);
    DWORD count = 0;
    menu->GetItemCount(&count);
    for (DWORD i = 0; i < count; ++i) {
      ComPtr<ILWMenuItem> item;
      BOOL separator = FALSE;
      // The comma expression fills the flag and then yields it as the condition, so separators are
      // skipped along with items that can't be read.
      if (FAILED(menu->GetItemAt(i, item.Put())) || !item || (item->IsSeparator(&separator), separator)) continue;
      std::u16string name;
      item->GetName(&name);
      items->push_back(name);
    }
    ui::Screenshot(menu.get(), screenshot);
    if (choose.empty()) {
      ui::Key(menu.get(), Qt::Key_Escape);
    } else {
      ui::ChooseMenuItem(choose);
    }
  });
}

void AnswerWhenShown(std::u16string button) {
  ui::Later([button] {
    if (!ui::TopWindow(ISkribMessageBoxEx::kIid)) return AnswerWhenShown(button);
    ui::AnswerDialog(button);
  });
}

// A failed ASSERT returns from this function alone, which can leave later members null; Close
// therefore checks before it uses them.
void ListSite::Open(support::TestWorld& world, LONG width, LONG height) {
  ui::EnsureApp();
  window = Util::LW::Create<ILWWindow>();
  ASSERT_TRUE(window);
  ASSERT_EQ(window->Create(nullptr, RECT{0, 0, width, height}, kWindowNormal), S_OK);
  view = Util::LW::Create<ILWScrollView>();
  container = Util::LW::Create<ILWPanel>();
  ASSERT_TRUE(view && container);
  view->SetAnchor(u"FILL");
  container->SetAnchor(u"TOPLEFT,RIGHT");
  container->SetName(u"ItemContainer");
  window->AddChild(view.get());
  view->AddChild(container.get());
  QueryAs<ILWSortContainer>(container.get())->SetCompareSink(CreateSortKeyCompareSink().get());
  faults = world.Create<IFaultItemCtrlMgr>(kFaultItemCtrlMgrClsid);
  loading = world.Create<ILoadingItemCtrlMgr>(kLoadingItemCtrlMgrClsid);
  ASSERT_TRUE(faults && loading);
  faults->SetOwner(this);
  loading->SetOwner(this);
  window->ShowWindow(kShowNormal);
}

// Owners are cleared first, so the managers no longer hold the site while rows and window are
// taken down.
void ListSite::Close() {
  if (faults) faults->SetOwner(nullptr);
  if (loading) loading->SetOwner(nullptr);
  faults.Reset();
  loading.Reset();
  attached.clear();
  page.Reset();
  if (window) window->CloseWindow(FALSE);
  window.Reset();
  view.Reset();
  container.Reset();
  ui::Idle();
}

HRESULT ListSite::GetItemContainer(ILWPanel** out) {
  if (!out) return E_INVALIDARG;
  if (!container) return E_FAIL;
  return container.CopyTo(out);
}

HRESULT ListSite::GetStyle(DWORD* out) {
  if (!out) return E_INVALIDARG;
  *out = 0;
  return S_OK;
}

HRESULT ListSite::AttachGapItem(IUnknown* row) {
  attached.emplace_back(row);
  // Rows of other kinds are kept too, but they raise no gap click to listen for.
  if (QueryAs<IFaultItemCtrl>(row)) events_.Connect(row, kGapRowClickEvent, &ListSite::OnGapClick);
  return S_OK;
}

HRESULT ListSite::GetMsgPageType(DWORD* out) {
  if (!out) return E_INVALIDARG;
  *out = page_type;
  return S_OK;
}

HRESULT ListSite::GetMsgPage(ISkribMsgPageCallback** out) {
  if (!out) return E_INVALIDARG;
  if (!page) return E_FAIL;
  return page.CopyTo(out);
}

HRESULT ListSite::GetScrollView(ILWScrollView** out) {
  if (!out) return E_INVALIDARG;
  if (!view) return E_FAIL;
  return view.CopyTo(out);
}

HRESULT ListSite::GetLoadingItemCtrlMgr(ILoadingItemCtrlMgr** out) {
  if (!out) return E_INVALIDARG;
  if (!loading) return E_FAIL;
  return loading.CopyTo(out);
}

HRESULT ListSite::GetFaultItemCtrlMgr(IFaultItemCtrlMgr** out) {
  if (!out) return E_INVALIDARG;
  if (!faults) return E_FAIL;
  return faults.CopyTo(out);
}

// A null record is still counted as a click, with an empty label and id 0.
void ListSite::OnGapClick(IMVData* record) {
  std::u16string label;
  UINT64 id = 0;
  if (record) {
    record->GetAs(u"strLabel", &label);
    record->GetAs(u"dwFaultID", &id);
  }
  gap_clicks.emplace_back(label, id);
  faults->GrayOthers(id);
}

void ListSite::Sort() {
  if (auto sorted = QueryAs<ILWSortContainer>(container.get())) sorted->SortItems();
}

// Reports the container's current child order and does not sort, so call Sort first when order
// matters. A child that is no ILWFrame counts as visible.
std::vector<DWORD> ListSite::ShownKeys() {
  std::vector<DWORD> keys;
  DWORD count = 0;
  container->GetChildCount(&count);
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<ILWElement> child;
    container->GetChildAt(i, child.Put());
    BOOL hidden = FALSE;
    if (auto frame = QueryAs<ILWFrame>(child.get())) frame->GetHidden(&hidden);
    if (!hidden) keys.push_back(ItemSortKey(child.get()));
  }
  return keys;
}

}  // namespace items_test

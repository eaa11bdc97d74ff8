/*
 * Runs the paging strip of a page that owns the controls: four buttons, a number edit and a total
 * text. Bind finds the controls and connects them, after which clicks and keys go to the owner's
 * handlers and hovering swaps the button pictures. Button indexes, the look table and PagerButton
 * values share one order, and the code casts freely between them. Page numbers are the owner's
 * business; ParseTypedPage turns typed text into an index for it.
 */
#include "ui/base/api/page_number_box.h"

#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_string.h"
#include "platform/lw/api/wrapper.h"
#include "ui/base/api/layout_loading.h"

namespace {

struct PagerButtonLook {
  const char16_t* name;
  const char16_t* normal;
  const char16_t* highlight;
};
// The last button's lit image really is a ".gft".
constexpr PagerButtonLook kLooks[kPagerButtonCount] = {
    {u"FirstPageBtn", u"Skrib\\RelationList\\firstbtn_normal.png", u"Skrib\\RelationList\\firstbtn_highlight.png"},
    {u"PrevPageBtn", u"Skrib\\RelationList\\prevbtn_normal.png", u"Skrib\\RelationList\\prevbtn_highlight.png"},
    {u"NextPageBtn", u"Skrib\\RelationList\\nextbtn_normal.png", u"Skrib\\RelationList\\nextbtn_highlight.png"},
    {u"LastPageBtn", u"Skrib\\RelationList\\lastbtn_normal.png", u"Skrib\\RelationList\\lastbtn_highlight.gft"},
};

std::u16string LookOf(int index, bool lit) {
  return GetResPathPrefix() + (lit ? kLooks[index].highlight : kLooks[index].normal);
}

}  // namespace

// Turns a typed number counted from 1 into an index counted from 0, held within the total. With a
// total of 10, "3" gives 2, "10" and "25" give 9, and "0" or empty text gives 0. Text that is not
// a number returns a default TypedPage. With a total of 0 a number gives index 0.
TypedPage ParseTypedPage(std::u16string_view text, DWORD total) {
  DWORD n = 0;
  if (!text.empty() && !Util::Convert::StrToUInt32(text, &n)) return {};
  TypedPage page{0, true};
  if (total > 0 && n >= total) {
    page.index = total - 1;
  } else if (total > 0 && n > 0) {
    page.index = n - 1;
  }
  return page;
}

bool CPageNumberBox::Bind(ILWFrame* page, Handlers handlers) {
  Unbind();
  // Controls are collected in locals and moved into the members only once all are found. A failed
  // Bind therefore leaves the box unbound, not half bound; the earlier binding is already gone by
  // then.
  std::array<ComPtr<ILWButton>, kPagerButtonCount> buttons;
  ComPtr<ILWEdit> edit;
  ComPtr<ILWStatic> total;
  for (int i = 0; i < kPagerButtonCount; ++i) {
    if (!lw::FindChildAs(page, kLooks[i].name, &buttons[i])) return false;
  }
  if (!lw::FindChildAs(page, u"PageNumEdit", &edit) || !lw::FindChildAs(page, u"TotalPageCountSta", &total))
    return false;
  handlers_ = std::move(handlers);
  buttons_ = std::move(buttons);
  edit_ = std::move(edit);
  total_ = std::move(total);
  for (auto& button : buttons_) {
    events_.ConnectEx(button.get(), ControlEvent::kClick, &CPageNumberBox::OnClick);
    hover_.Attach(button.get());
    hover_.AddMsgHandlerEx(button.get(), FrameEvent::kMouseEnter, &CPageNumberBox::OnEnter);
    hover_.AddMsgHandlerEx(button.get(), FrameEvent::kMouseLeave, &CPageNumberBox::OnLeave);
  }
  events_.Connect(edit_.get(), ControlEvent::kEditKey, &CPageNumberBox::OnKey);
  return true;
}

void CPageNumberBox::Unbind() {
  // The sinks are disconnected before handlers and controls are released, so no event arrives at
  // an emptied box.
  events_.DisconnectAll();
  hover_.DetachAll();
  handlers_ = {};
  for (auto& button : buttons_) button.Reset();
  edit_.Reset();
  total_.Reset();
}

void CPageNumberBox::SetEnds(bool first, bool last) {
  if (!Bound()) return;
  // Follows the button order: the first two lead backwards and the last two forwards.
  // SetEnds(true, false) turns off first and previous only.
  const bool off[kPagerButtonCount] = {first, first, last, last};
  for (int i = 0; i < kPagerButtonCount; ++i) {
    buttons_[i]->Enable(off[i] ? FALSE : TRUE);
    // Puts back the normal picture, so that a button disabled under the pointer does not stay lit.
    if (off[i]) buttons_[i]->SetImage(kLookNormal, LookOf(i, false));
  }
}

// Lights one button and resets the other three; an index that fits no button resets all four.
void CPageNumberBox::SetImages(int highlight) {
  for (int i = 0; Bound() && i < kPagerButtonCount; ++i) buttons_[i]->SetImage(kLookNormal, LookOf(i, i == highlight));
}

void CPageNumberBox::SetImage(PagerButton which, bool lit) {
  const int i = static_cast<int>(which);
  if (Bound()) buttons_[i]->SetImage(kLookNormal, LookOf(i, lit));
}

// Tests each button by itself, so it can be called on an unbound box. Pictures are left alone.
void CPageNumberBox::EnableAll(bool on) {
  for (auto& button : buttons_) {
    if (button) button->Enable(on ? TRUE : FALSE);
  }
}

void CPageNumberBox::ShowNumber(DWORD page, LONG sel_start, LONG sel_end) {
  if (!Bound()) return;
  CMVStringW text;
  text.Format(u"%lu", page);
  edit_->SetText(text);
  edit_->SetSel(sel_start, sel_end);
}

void CPageNumberBox::ShowTotal(const std::u16string& text) {
  if (total_) total_->SetText(text);
}

std::u16string CPageNumberBox::TypedText() const {
  std::u16string text;
  if (edit_) edit_->GetText(&text);
  return text;
}

int CPageNumberBox::IndexOf(ILWElement* sender) const {
  // Both sides are brought to the same interface before comparing, since pointers to different
  // interfaces of one object can differ.
  ComPtr<ILWElement> who = QueryAs<ILWElement>(sender);
  for (int i = 0; who && i < kPagerButtonCount; ++i) {
    if (QueryAs<ILWElement>(buttons_[i].get()).get() == who.get()) return i;
  }
  return kNoPagerHighlight;
}

LRESULT CPageNumberBox::OnEnter(ILWElement* sender, LWEvent*, BOOL*) {
  if (const int i = IndexOf(sender); i != kNoPagerHighlight) buttons_[i]->SetImage(kLookNormal, LookOf(i, true));
  return 0;
}

LRESULT CPageNumberBox::OnLeave(ILWElement* sender, LWEvent*, BOOL*) {
  if (const int i = IndexOf(sender); i != kNoPagerHighlight) buttons_[i]->SetImage(kLookNormal, LookOf(i, false));
  return 0;
}

void CPageNumberBox::OnClick(DWORD, ILWElement* sender, IMVData*) {
  const int i = IndexOf(sender);
  if (i != kNoPagerHighlight && handlers_.on_click) {
    // The handler may call Bind or Unbind, which replaces handlers_. Calling a copy keeps the
    // running function from being destroyed under itself.
    auto handler = handlers_.on_click;
    handler(static_cast<PagerButton>(i));
  }
}

void CPageNumberBox::OnKey(IMVData* record) {
  DWORD key = 0;
  if (!record || !record->Get(Key<DWORD>{u"key"}, &key) || !handlers_.on_key) return;
  // Copied for the same reason as in OnClick.
  auto handler = handlers_.on_key;
  handler(key);
}

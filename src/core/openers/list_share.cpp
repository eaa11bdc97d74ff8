#include <vector>

#include "core/api/core.h"
#include "core/api/strings.h"
#include "core/openers/api/web_openers.h"
#include "core/text/api/string_helpers.h"
#include "platform/corekit/fmt_string.h"
#include "platform/services/contact.h"
#include "social/api/lists/list.h"
#include "social/api/lists/list_mgr.h"
#include "ui/publish/api/input_mgr.h"

namespace {

// Width of a share text, in full-width units, that tags may fill up to.
constexpr int kShareWidth = 140;

struct Templates {
  const char16_t* with_tags;
  const char16_t* without_tags;
};
constexpr Templates kOwnList{u"Skrib_List_ShareCreate", u"Skrib_List_NotTag_ShareCreate"};
constexpr Templates kOtherList{u"Skrib_List_ShareFind", u"Skrib_List_NotTag_ShareFind"};

std::u16string Text(BSTR b) { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(); }

}  // namespace

CMVStringW BuildListShareText(ISkribList* info, UINT64 list_id, const ListShareSymbols& symbols) {
  if (!info) return {};
  DWORD creator = 0;
  info->GetCreateUin(&creator);
  const Templates& templates = creator != 0 && creator == Util::Contact::GetSelfUin() ? kOwnList : kOtherList;
  CMVBSTR name, tag_text;
  info->GetListName(&name);
  info->GetListTag(&tag_text);
  std::vector<CMVStringW> tags;
  SplitWordList(CMVStringW(Text(tag_text.get())), tags);

  CFmtString fmt;
  fmt.PropertyStr(u"NAME", Text(name.get()));
  fmt.PropertyUInt64(u"LISTID", list_id);
  fmt.PropertyStr(u"TAG", u"");
  const CMVStringW with_tags = LoadPluginString(templates.with_tags);
  CMVStringW text = fmt.DoFormat(tags.empty() ? LoadPluginString(templates.without_tags) : with_tags);
  const int width = GetTextByteWidth(text);
  if (width < kShareWidth && !tags.empty()) {
    // Tags in quotation marks, as many as fit in what is left, in their order.
    const int room = kShareWidth - width;
    std::u16string shown;
    for (size_t i = 0; i < tags.size(); ++i) {
      std::u16string next = shown + symbols.left_quote + tags[i] + symbols.right_quote;
      if (i + 1 < tags.size()) next += symbols.separator;
      if (GetTextByteWidth(CMVStringW(next)) > room) break;
      shown = std::move(next);
    }
    fmt.PropertyStr(u"TAG", shown);
    text = fmt.DoFormat(with_tags);
  }
  return text;
}

void FormatListShareText(UINT64 list_id) {
  ComPtr<ISkribListMgr> lists = Util::Core::GetService<ISkribListMgr>();
  ISkribList* found = nullptr;
  if (!lists || FAILED(lists->GetList(list_id, FALSE, &found)) || !found) return;
  // Every interface pointer is its object's IUnknown too.
  ComPtr<IUnknown> list = ComPtr<IUnknown>::Adopt(reinterpret_cast<IUnknown*>(found));
  ComPtr<ISkribList> info = QueryAs<ISkribList>(list.get());
  if (!info) return;
  const ListShareSymbols fixed{u"\u201c", u"\u201d", u"\uff0c"};
  const CMVStringW text = BuildListShareText(info.get(), list_id, fixed);
  if (ComPtr<ISkribInputMgr> input = Util::Core::GetService<ISkribInputMgr>()) {
    input->Broadcast(text.c_str(), nullptr, nullptr);
  }
}

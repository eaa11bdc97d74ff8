// The reminder users and words: two arrays of the host's configuration section
// of the plug-in, changed in place; the store keeps them across runs.

#include "social/api/reminders/remind_mgr.h"

#include <string_view>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "platform/services/user_config_store.h"
#include "social/api/reminders/remind_evt.h"

namespace {

constexpr char16_t kSection[] = u"Skrib";
constexpr char16_t kUinList[] = u"RemindUinList";
constexpr char16_t kWordList[] = u"RemindWordList";

class CMVSkribRemindMgr final : public Service<ISkribRemindMgr> {
 public:
  static constexpr CLSID kClsid = "205CBD5E-D682-48D0-80DC-DF5163EB7A68"_guid;

  HRESULT AddRemindUins(IMVArray* uins) override {
    if (!uins) return E_FAIL;
    ComPtr<IMVArray> list = List(kUinList, true);
    if (!list || FAILED(uins->AppendTo(list.get()))) return E_FAIL;
    FireNamed(u"OnAddReminderSucceed", &ISkribRemindEvt::OnAddReminderSucceed, uins);
    return S_OK;
  }

  HRESULT AddRemindWords(IMVArray* words) override {
    if (!words) return E_FAIL;
    ComPtr<IMVArray> list = List(kWordList, true);
    return list && SUCCEEDED(words->AppendTo(list.get())) ? S_OK : E_FAIL;
  }

  // Each uin asked for removes its first copy only.
  HRESULT DeleteRemindUins(IMVArray* uins) override {
    if (!uins) return E_FAIL;
    ComPtr<IMVArray> list = List(kUinList, false);
    ComPtr<IMVArray> removed = Util::Data::CreateMVArray();
    if (!list || !removed) return E_FAIL;
    for (DWORD i = 0; i < uins->GetCount(); ++i) {
      DWORD uin = 0;
      if (!uins->GetAt(i, &uin)) continue;
      const LONG at = Find<DWORD>(list.get(), uin);
      if (at < 0) continue;
      list->RemoveAt(static_cast<DWORD>(at));
      removed->Append(uin);
    }
    FireNamed(u"OnDeleteReminderSucceed", &ISkribRemindEvt::OnDeleteReminderSucceed, removed.get());
    return S_OK;
  }

  HRESULT DeleteRemindWords(IMVArray* words) override {
    if (!words) return E_FAIL;
    ComPtr<IMVArray> list = List(kWordList, false);
    if (!list) return E_FAIL;
    for (DWORD i = 0; i < words->GetCount(); ++i) {
      std::u16string word;
      if (!words->GetAt(i, &word)) continue;
      const LONG at = Find<std::u16string>(list.get(), word);
      if (at >= 0) list->RemoveAt(static_cast<DWORD>(at));
    }
    return S_OK;
  }

  HRESULT IsRemindUin(DWORD uin, BOOL* out) override {
    if (uin == 0 || !out) return E_FAIL;
    ComPtr<IMVArray> list = List(kUinList, false);
    if (!list) return E_FAIL;
    *out = Find<DWORD>(list.get(), uin) >= 0 ? TRUE : FALSE;
    return S_OK;
  }

  // Letter case counts.
  HRESULT IsRemindWord(LPCWSTR word, BOOL* out) override {
    if (!word || !out) return E_FAIL;
    ComPtr<IMVArray> list = List(kWordList, false);
    if (!list) return E_FAIL;
    *out = Find<std::u16string>(list.get(), std::u16string(word)) >= 0 ? TRUE : FALSE;
    return S_OK;
  }

  HRESULT GetRemindUinList(IMVArrayRead** out) override { return Hand(kUinList, out); }
  HRESULT GetRemindWordList(IMVArrayRead** out) override { return Hand(kWordList, out); }

 private:
  // The stored array itself; `create` makes the section and the array when missing.
  static ComPtr<IMVArray> List(const char16_t* key, bool create) {
    ComPtr<IUserConfigStore> store = Util::Core::GetService<IUserConfigStore>();
    if (!store) return nullptr;
    ComPtr<IUserConfigSection> section;
    const HRESULT found =
        create ? store->OpenSection(kSection, 0, 0, section.Put()) : store->FindSection(kSection, 0, section.Put());
    if (FAILED(found) || !section) return nullptr;
    ComPtr<IMVArray> list;
    const HRESULT opened = create ? section->OpenArray(key, list.Put()) : section->FindArray(key, list.Put());
    return SUCCEEDED(opened) ? list : nullptr;
  }

  template <class T>
  static LONG Find(IMVArray* list, const T& wanted) {
    for (DWORD i = 0; i < list->GetCount(); ++i) {
      T value{};
      if (list->GetAt(i, &value) && value == wanted) return static_cast<LONG>(i);
    }
    return -1;
  }

  // The stored list, not a copy: a change through it changes the store.
  static HRESULT Hand(const char16_t* key, IMVArrayRead** out) {
    if (!out) return E_FAIL;
    *out = nullptr;
    ComPtr<IMVArray> list = List(key, false);
    if (!list) return E_FAIL;
    list->QueryInterface(IMVArrayRead::kIid, reinterpret_cast<void**>(out));
    return S_OK;
  }
};

SKRIB_OBJECT_ENTRY(CMVSkribRemindMgr);

}  // namespace

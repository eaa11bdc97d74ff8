// Main and minor message sources of file 6, rebuilt for every version of the file.

#include "data/config/api/msg_source_mgr.h"

#include <map>

#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "data/config/api/csc_configure_mgr.h"
#include "data/config/config_sections.h"

namespace {

// Holds two tables from id to text and kind, one for main and one for minor message sources.
// OnInit and OnCallback both pass the file's record to Load, which lets Fill rebuild the main
// table first and then the minor one. The four queries share the static helpers Text and Type,
// which differ in what they leave behind on failure: Text does not touch its out value, Type sets
// it to 0.
constexpr char16_t kLogTag[] = u"MsgSource";

struct Source {
  std::u16string text;
  DWORD type = 0;
};
using SourceTable = std::map<DWORD, Source>;

// The text is passed as an argument, not as the format, so a percent sign in it would be printed
// as it is.
void Note(const char16_t* text) { SKLOG(3, kLogTag, u"%s", text); }

// Fails, and leaves the table as it was, unless the list holds a "ClientType" list.
bool Fill(IMVArray* list, SourceTable& table) {
  if (!list) {
    Note(u"parrMsgSource == NULL");
    return false;
  }
  if (list->GetCount() == 0) {
    Note(u"uSize == 0");
    return false;
  }
  ComPtr<IMVData> first = config::ItemOf(list, 0);
  if (!first) return false;
  ComPtr<IMVArray> items = config::ListOf(first.get(), u"ClientType");
  if (!items) {
    Note(u"|| (parrInfo == NULL)");
    return false;
  }
  // Reached only after the checks above, so a malformed list cannot empty a table that is in use.
  // Ids that the new list lacks are gone from here on.
  table.clear();
  for (DWORD i = 0; i < items->GetCount(); ++i) {
    ComPtr<IMVData> item = config::ItemOf(items.get(), i);
    if (!item) continue;
    DWORD id = 0, type = 0;
    // Both numbers must convert, or the item is skipped; a missing text is accepted and stored as
    // empty.
    if (config::UnsignedNumber(config::Text(item.get(), u"id"), &id) &&
        config::UnsignedNumber(config::Text(item.get(), u"type"), &type)) {
      // Two items with id 7 and types 1 and 2 leave one entry of type 2, with the second item's
      // text.
      table[id] = {config::Text(item.get(), u"value"), type};  // the last item of an id wins
    }
  }
  Note(u"return TRUE;");
  return true;
}

class CSkribMsgSourceMgr final : public Service<ISkribMsgSourceMgr, IMVCallbackKey> {
 public:
  static constexpr CLSID kClsid = "E9579805-7FA0-4F88-9CF9-498D5411EBB1"_guid;

  HRESULT OnInit() override {
    ComPtr<ISkribCSCConfigureMgr> csc;
    if (!QuerySkribCSCConfigureMgr(csc.Put())) return E_FAIL;
    ComPtr<IMVData> record;
    if (SUCCEEDED(csc->QueryConfig(kCscFileMsgSources, record.Put()))) {
      // The outcome is not needed here: if the lists are missing the tables stay empty, and the
      // listener added next can fill them from a later version.
      Load(record.get());
      csc->AddListener(kCscFileMsgSources, this);
    }
    return S_OK;
  }

  HRESULT OnExit() override {
    ComPtr<ISkribCSCConfigureMgr> csc;
    if (!QuerySkribCSCConfigureMgr(csc.Put())) return E_FAIL;
    return csc->RemoveListener(kCscFileMsgSources, this);
  }

  HRESULT QueryMainSourceText(DWORD id, BSTR* text) override {
    return Text(main_, u"m_mapMainId2Source = %lu", id, text);
  }
  HRESULT QueryMinSourceText(DWORD id, BSTR* text) override { return Text(min_, u"m_mapMinId2Source = %lu", id, text); }
  HRESULT QueryMainSourceType(DWORD id, DWORD* type) override { return Type(main_, id, type); }
  HRESULT QueryMinSourceType(DWORD id, DWORD* type) override { return Type(min_, id, type); }

  HRESULT OnCallback(LONG, UINT_PTR key, IMVData* record) override {
    if (key != kCscFileMsgSources) return E_FAIL;
    if (!record) return E_INVALIDARG;
    return Load(record) ? S_OK : E_FAIL;
  }

 private:
  // The minor table follows only when the main one could be filled.
  bool Load(IMVData* record) {
    // When the main list fails, both tables keep their former content. When only the minor list
    // fails, the main table is already new, the minor one still old, and OnCallback answers
    // E_FAIL.
    return Fill(config::ListOf(record, u"MainMsgSource").get(), main_) &&
           Fill(config::ListOf(record, u"MinMsgSource").get(), min_);
  }

  static HRESULT Text(const SourceTable& table, const char16_t* log_format, DWORD id, BSTR* text) {
    if (!text) return E_INVALIDARG;
    if (id == 0) return E_FAIL;
    // Logs the number of entries in the table, not the id asked for.
    SKLOG(3, kLogTag, log_format, static_cast<DWORD>(table.size()));
    auto it = table.find(id);
    if (it == table.end()) return E_FAIL;
    return MakeBSTR(it->second.text).CopyTo(text);
  }

  static HRESULT Type(const SourceTable& table, DWORD id, DWORD* type) {
    if (!type) return E_INVALIDARG;
    *type = 0;
    // An item with id 0 can get into the table from the file, so 0 is turned away here and not
    // left to the search.
    auto it = id == 0 ? table.end() : table.find(id);
    if (it == table.end()) return E_FAIL;
    *type = it->second.type;
    return S_OK;
  }

  SourceTable main_;
  SourceTable min_;
};

SKRIB_OBJECT_ENTRY(CSkribMsgSourceMgr);

}  // namespace

BOOL GetMsgSourceMgr(ISkribMsgSourceMgr** out) {
  return out && QueryServiceByIid(ISkribMsgSourceMgr::kIid, reinterpret_cast<void**>(out));
}

// Occupations of file 3, reloaded from scratch for every version of the file.

#include "data/config/api/occupation_mgr.h"

#include <utility>
#include <vector>

#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "data/config/api/csc_configure_mgr.h"
#include "data/config/config_sections.h"

namespace {

// Holds the occupations as a list in file order and searches it from the front by name or id.
// OnInit loads the present version of file 3 and then subscribes; OnCallback hands later versions
// to the same Load, which replaces the whole list. GetOccupationList builds new records on each
// call, so a caller may change them without touching the entries kept here.
class CSkribOccupationMgr final : public Service<ISkribOccupationMgr, IMVCallbackKey> {
 public:
  static constexpr CLSID kClsid = "51F0C24F-5ECE-43A8-9267-61CEA8892284"_guid;

  HRESULT OnInit() override {
    ComPtr<ISkribCSCConfigureMgr> csc;
    if (!QuerySkribCSCConfigureMgr(csc.Put())) return E_FAIL;
    ComPtr<IMVData> record;
    // Unlike a file without the list, which only leaves the dictionary empty, a file that cannot
    // be read makes the start fail, and no listener is added.
    if (FAILED(csc->QueryConfig(kCscFileOccupations, record.Put()))) return E_FAIL;
    Load(record.get());
    csc->AddListener(kCscFileOccupations, this);
    return S_OK;
  }

  HRESULT OnExit() override {
    ComPtr<ISkribCSCConfigureMgr> csc;
    if (!QuerySkribCSCConfigureMgr(csc.Put())) return E_FAIL;
    return csc->RemoveListener(kCscFileOccupations, this);
  }

  HRESULT QueryOccupationId(BSTR name, DWORD* id) override {
    if (!name || !id) return E_INVALIDARG;
    *id = 0;
    // The view takes its length from the BSTR, so the whole string is compared, including its case
    // and any embedded null character.
    std::u16string_view wanted(name, SysStringLen(name));
    for (const Entry& entry : entries_) {
      if (entry.name == wanted) {
        *id = entry.id;
        return S_OK;
      }
    }
    return E_FAIL;
  }

  HRESULT QueryOccupationName(DWORD id, BSTR* name) override {
    if (!name) return E_INVALIDARG;
    for (const Entry& entry : entries_) {
      if (entry.id == id) return MakeBSTR(entry.name).CopyTo(name);
    }
    return E_FAIL;
  }

  HRESULT GetOccupationList(IMVArray** out) override {
    if (!out) return E_INVALIDARG;
    ComPtr<IMVArray> list = Util::Data::CreateMVArray();
    if (!list) return E_FAIL;
    HRESULT hr = S_OK;
    for (const Entry& entry : entries_) {
      ComPtr<IMVData> record = Util::Data::CreateMVData();
      if (!record) {
        hr = E_FAIL;
        break;
      }
      record->Set(kOccupationId, entry.id);
      record->Set(kOccupationName, entry.name);
      list->Append(record);
    }
    *out = list.Detach();
    return hr;
  }

  HRESULT OnCallback(LONG, UINT_PTR key, IMVData* record) override {
    if (key != kCscFileOccupations) return E_FAIL;
    if (!record) return E_INVALIDARG;
    // The result reports whether the list was there; on E_FAIL the entries of the former version
    // are already gone.
    return Load(record) ? S_OK : E_FAIL;
  }

 private:
  struct Entry {
    DWORD id;
    std::u16string name;
  };

  // A version without the list empties the dictionary.
  bool Load(IMVData* record) {
    if (!record) return false;
    entries_.clear();
    ComPtr<IMVArray> list = config::ListOf(record, u"Occupation");
    if (!list) return false;
    // The file's count is an upper bound, since items that are missing or have no valid id are
    // left out below.
    entries_.reserve(list->GetCount());
    for (DWORD i = 0; i < list->GetCount(); ++i) {
      ComPtr<IMVData> item = config::ItemOf(list.get(), i);
      if (!item) continue;
      INT id = 0;
      // The id is read as a signed number and kept as its unsigned bit pattern: "-1" is stored as
      // 4294967295 and found under that value. An item whose id does not convert is skipped, but
      // one without a name stays, with an empty name.
      if (config::SignedNumber(config::Text(item.get(), u"id"), &id)) {
        entries_.push_back({static_cast<DWORD>(id), config::Text(item.get(), u"name")});
      }
    }
    return true;
  }

  // File order matters: repeated names and ids are all kept, and the searches stop at the first
  // match. Sorting the list would change which one counts.
  std::vector<Entry> entries_;
};

SKRIB_OBJECT_ENTRY(CSkribOccupationMgr);

}  // namespace

// Schools and colleges of file 2, read once at start.

#include "data/config/api/school_mgr.h"

#include <vector>

#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "data/config/api/csc_configure_mgr.h"
#include "data/config/api/server_config_reader.h"
#include "data/config/config_sections.h"

// Reads the schools and their colleges once at start and answers lookups by walking them in file
// order. Ids are text in the file; PackIdCode shifts in the low byte of each character, so of a
// longer text only the last four count: "ABCDE" gives 0x42434445. Load fills schools_ from OnInit,
// and the queries only read it, which is why they can keep pointers into it while they search.
DWORD PackIdCode(std::u16string_view text) {
  DWORD id = 0;
  for (char16_t c : text) id = (id << 8) + (c & 0xFF);
  return id;
}

namespace {

struct Named {
  DWORD id;
  std::u16string name;

  // Compares by the BSTR's own length, so an embedded null character does not end the comparison
  // early.
  bool Is(BSTR wanted) const { return name == std::u16string_view(wanted, SysStringLen(wanted)); }
};

// Deriving from Named lets Is and Append serve schools and colleges alike; Append sees only the id
// and name, so colleges never get into the school list.
struct School : Named {
  std::vector<Named> colleges;
};

class CMVSkribSchoolMgr final : public Service<ISkribSchoolMgr> {
 public:
  static constexpr CLSID kClsid = "34556FB8-02F1-4F8D-B6A1-33593C1004F5"_guid;

  HRESULT OnInit() override {
    // A failed read does not stop the service: the list stays empty, and lookups then find
    // nothing.
    Load();
    return S_OK;
  }

  HRESULT QuerySchoolId(BSTR name, DWORD* id) override {
    if (!name || !id) return E_INVALIDARG;
    for (const School& school : schools_) {
      // There is no early exit, so a later school of the same name overwrites the id: two of them
      // with ids 0x41 and 0x42 give 0x42.
      if (school.Is(name)) *id = school.id;
    }
    return S_OK;
  }

  HRESULT QuerySchoolName(DWORD id, BSTR* name) override {
    if (!name) return E_INVALIDARG;
    // Only the last match is remembered and turned into a string after the loop. Writing a BSTR
    // for each match would leak the earlier ones.
    const School* last = nullptr;
    for (const School& school : schools_) {
      if (school.id == id) last = &school;
    }
    if (last) MakeBSTR(last->name).CopyTo(name);
    return S_OK;
  }

  HRESULT QuerySchoolAndCollegeId(BSTR school_name, BSTR college_name, DWORD* school_id, DWORD* college_id) override {
    if (!school_name || !school_id) return E_INVALIDARG;
    for (const School& school : schools_) {
      if (!school.Is(school_name)) continue;
      *school_id = school.id;
      if (!college_name || !college_id) return S_OK;
      // A school of this name without the college leaves *college_id as it was, which may be the
      // value from an earlier match.
      if (const Named* college = FirstCollege(school, [&](const Named& c) { return c.Is(college_name); })) {
        *college_id = college->id;
      }
    }
    return S_OK;
  }

  HRESULT QuerySchoolAndCollegeName(DWORD school_id, DWORD college_id, BSTR* school_name, BSTR* college_name) override {
    if (!school_name || !college_name) return E_INVALIDARG;
    // Each match overwrites the one before: the last school and college found count.
    const std::u16string* school_found = nullptr;
    const std::u16string* college_found = nullptr;
    for (const School& school : schools_) {
      if (school.id != school_id) continue;
      school_found = &school.name;
      if (const Named* college = FirstCollege(school, [&](const Named& c) { return c.id == college_id; })) {
        college_found = &college->name;
      }
    }
    // Each out value is written on its own, so a known school with an unknown college still gives
    // the school's name.
    if (school_found) *school_name = MakeBSTR(*school_found).Detach();
    if (college_found) *college_name = MakeBSTR(*college_found).Detach();
    return S_OK;
  }

  HRESULT GetSchoolList(IMVArray** out) override {
    if (!out) return E_INVALIDARG;
    ComPtr<IMVArray> list = Util::Data::CreateMVArray();
    if (!list) return E_FAIL;
    for (const School& school : schools_) Append(list.get(), school);
    *out = list.Detach();
    return S_OK;
  }

  HRESULT GetCollegeList(DWORD school_id, IMVArray** out) override {
    if (school_id == 0 || !out) return E_INVALIDARG;
    ComPtr<IMVArray> list = Util::Data::CreateMVArray();
    if (!list) return E_FAIL;
    // Colleges of schools that share the id are joined into one array in file order. An unknown id
    // gives an empty array and S_OK.
    for (const School& school : schools_) {
      if (school.id != school_id) continue;
      for (const Named& college : school.colleges) Append(list.get(), college);
    }
    *out = list.Detach();
    return S_OK;
  }

 private:
  template <class Match>
  static const Named* FirstCollege(const School& school, Match&& match) {
    for (const Named& college : school.colleges) {
      if (match(college)) return &college;
    }
    return nullptr;
  }

  static void Append(IMVArray* list, const Named& entry) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    // An entry whose record cannot be created is left out, and the list goes on without it.
    if (!record) return;
    record->Set(kSchoolId, entry.id);
    record->Set(kSchoolName, entry.name);
    list->Append(record);
  }

  void Load() {
    ComPtr<IMVData> record;
    // Reads the file directly, not through the shared configuration manager, so no listener is
    // involved and later versions do not arrive here.
    if (!ReadCommonServerConfig(kCscFileSchools, record.Put())) {
      SKLOG(3, u"Skrib|SkribSchoolLog", u"%s", u"解析学校CSCXML字符串失败！");
      return;
    }
    ComPtr<IMVArray> list = config::ListOf(record.get(), u"School");
    if (!list) return;
    schools_.reserve(schools_.size() + list->GetCount());
    for (DWORD i = 0; i < list->GetCount(); ++i) {
      ComPtr<IMVData> item = config::ItemOf(list.get(), i);
      if (!item) continue;
      School school;
      // Ids are packed characters, not decimal numbers: "12" becomes 0x3132, which is 12594. A
      // missing ID gives 0, a value that GetCollegeList refuses.
      school.id = PackIdCode(config::Text(item.get(), u"ID"));
      school.name = config::Text(item.get(), u"Name");
      ComPtr<IMVArray> colleges = config::ListOf(item.get(), u"College");
      // A school without colleges has a null list here; the check in the condition skips the loop,
      // and the school is still added.
      for (DWORD c = 0; colleges && c < colleges->GetCount(); ++c) {
        if (ComPtr<IMVData> college = config::ItemOf(colleges.get(), c)) {
          school.colleges.push_back(
              {PackIdCode(config::Text(college.get(), u"ID")), config::Text(college.get(), u"Name")});
        }
      }
      schools_.push_back(std::move(school));
    }
  }

  std::vector<School> schools_;
};

SKRIB_OBJECT_ENTRY(CMVSkribSchoolMgr);

}  // namespace

// The areas the user picked lately, as the host's configuration store hands them
// back from its saved section (given whole, or as the saved history array alone):
// any saved bytes load or are dropped, every entry
// reads as an area without harm, and a new pick becomes the newest entry of a
// history that does not grow past what it held or five; the history saved again
// reads back the same.

#include <algorithm>
#include <memory>
#include <vector>

#include "discover/api/location.h"
#include "fuzz/fuzz_targets.h"
#include "platform/com/bstr.h"
#include "platform/services/user_config_store.h"
#include "zimo/services/profile_db.h"
#include "zimo/services/user_config_store.h"

namespace fuzz {
namespace {

constexpr char kSchema[] = "CREATE TABLE IF NOT EXISTS sections(name TEXT PRIMARY KEY, data BLOB NOT NULL);";
// Where the plug-in keeps the history.
constexpr char16_t kSection[] = u"Skrib";
constexpr char16_t kNode[] = u"Geography";
constexpr char16_t kHistoryKey[] = u"arrHistroyArea";
constexpr DWORD kKept = 5;

// Every entry as the area pages read one.
void ReadEntries(IMVArray* history) {
  for (DWORD i = 0; i < history->GetCount(); ++i) {
    ComPtr<IMVData> entry;
    if (!history->GetAt(i, &entry) || !entry) continue;
    SKLocation::API::IsValidArea(entry.get());
    CMVBSTR shown;
    SKLocation::API::GetAreaDisplayName(entry.get(), &shown);
    SKLocation::API::AreaCaption(entry.get());
    ComPtr<IMVData> codes = Util::Data::CreateMVData();
    SKLocation::API::AreaNamesToCodes(entry.get(), codes.get());
  }
}

MVBuffer Saved(IMVArray* history) {
  MVBuffer bytes;
  history->SaveToBuffer(&bytes);
  return bytes;
}

}  // namespace

int AreaHistory(const uint8_t* data, std::size_t size) {
  QuietLogs();
  using namespace SKLocation::API;
  if (size < 1) return 0;
  // The saved section as it is, or a saved history array put where the section keeps it.
  std::vector<uint8_t> section(data + 1, data + size);
  if (data[0] % 2 == 1) {
    ComPtr<IMVArray> history = Util::Data::CreateMVArray();
    if (FAILED(history->LoadFromBuffer(section.data(), section.size()))) return 0;
    ComPtr<IMVData> node = Util::Data::CreateMVData(), root = Util::Data::CreateMVData();
    node->SetAs(kHistoryKey, history);
    root->SetAs(kNode, node);
    MVBuffer saved;
    Expect(SUCCEEDED(root->SaveToBuffer(&saved)), "a section saves");
    section.assign(saved.begin(), saved.end());
  }
  std::shared_ptr<zimo::ProfileDb> db = zimo::ProfileDb::Open(":memory:", kSchema);
  Expect(db != nullptr, "a store opens in memory");
  Expect(db->Run("INSERT INTO sections(name, data) VALUES(?1, ?2)", {std::u16string(kSection), std::move(section)}),
         "the store takes the bytes");

  zimo::UserConfigStore store = zimo::MakeUserConfigStore(db);
  ComPtr<IMVArray> before;
  DWORD held = 0;
  if (SUCCEEDED(LoadAreaHistoryFrom(store.service.get(), before.Put()))) {
    ReadEntries(before.get());
    held = before->GetCount();
  }

  ComPtr<IMVData> pick = Util::Data::CreateMVData();
  pick->Set(AreaKey::kCountry, std::u16string(u"China"));
  pick->Set(AreaKey::kProvince, std::u16string(u"Guangdong"));
  pick->Set(AreaKey::kCity, std::u16string(u"Shenzhen"));
  AddAreaToHistoryIn(store.service.get(), pick.get());
  ComPtr<IMVArray> after;
  if (FAILED(LoadAreaHistoryFrom(store.service.get(), after.Put()))) return 0;  // the section holds no history array
  Expect(after->GetCount() >= 1 && after->GetCount() <= std::max(held, kKept), "the history keeps its length");
  ComPtr<IMVData> newest;
  Expect(after->GetAt(after->GetCount() - 1, &newest) && newest && IsSameArea(newest.get(), pick.get()),
         "the pick is the newest entry");
  ReadEntries(after.get());

  store.save_all();
  zimo::UserConfigStore again = zimo::MakeUserConfigStore(db);
  ComPtr<IMVArray> reread;
  Expect(SUCCEEDED(LoadAreaHistoryFrom(again.service.get(), reread.Put())), "the saved history reads back");
  Expect(Saved(reread.get()) == Saved(after.get()), "the saved history is the same");
  return 0;
}

}  // namespace fuzz

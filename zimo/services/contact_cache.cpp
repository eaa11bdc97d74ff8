#include "zimo/services/contact_cache.h"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "platform/services/contact.h"
#include "zimo/core/host_log.h"
#include "zimo/services/profile_db.h"
#include "zimo/services/user_data_codec.h"

namespace zimo {
namespace {

constexpr std::int64_t kRow = 1;
constexpr std::int64_t kOwnRecordRow = 2;
constexpr std::int64_t kBuddiesRow = 3;

bool Keep(ProfileDb& db, std::int64_t row, IMVData* record) {
  MVBuffer bytes;
  return SUCCEEDED(record->SaveToBuffer(&bytes)) &&
         db.Run("INSERT INTO contact_cache(id, data) VALUES(?1, ?2) ON CONFLICT(id) DO UPDATE SET data = excluded.data",
                {row, std::move(bytes)});
}

ComPtr<IMVData> Kept(ProfileDb& db, std::int64_t row) {
  ComPtr<IMVData> kept;
  db.Run("SELECT data FROM contact_cache WHERE id = ?1", {row}, [&](const DbRow& found) {
    const std::vector<std::uint8_t> data = found.Blob(0);
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (SUCCEEDED(record->LoadFromBuffer(data.data(), data.size()))) kept = record;
  });
  return kept;
}

ComPtr<IMVArray> WordsOf(IMVData* reply, const Key<ComPtr<IMVArray>>& key = HostUserKey::kMaskWords) {
  ComPtr<IMVArray> words;
  if (reply) reply->Get(key, &words);
  return words ? words : Util::Data::CreateMVArray();
}

// (uin, type) -> the 64-bit word, from the lower halves and the upper ones given.
std::map<std::pair<DWORD, DWORD>, uint64_t> Words(IMVData* reply) {
  std::map<std::pair<DWORD, DWORD>, uint64_t> out;
  auto each = [](IMVArray* words, const std::function<void(std::pair<DWORD, DWORD>, DWORD)>& fn) {
    for (DWORD i = 0; i < words->GetCount(); ++i) {
      ComPtr<IMVData> word;
      if (!words->GetAt(i, &word) || !word) continue;
      const DWORD type = word->Value(HostUserKey::kMaskType);
      fn({word->Value(HostUserKey::kUin), type}, word->Value(HostUserKey::kMaskWord));
    }
  };
  each(WordsOf(reply).get(), [&](std::pair<DWORD, DWORD> at, DWORD low) { out[at] = low; });
  each(WordsOf(reply, HostUserKey::kMaskWordsHigh).get(), [&](std::pair<DWORD, DWORD> at, DWORD high) {
    // An upper half without its lower half belongs to no word the server sent.
    if (auto found = out.find(at); found != out.end()) found->second |= uint64_t{high} << 32;
  });
  return out;
}

}  // namespace

void ApplyMaskWords(IMVData* reply) {
  for (const auto& [at, word] : Words(reply)) Util::Contact::SetMaskWord(at.first, at.second, word);
}

void KeepMaskWords(ProfileDb& db, IMVData* reply) {
  HostLog("users", "keeping the contacts' flags of this sign-in for the next start");
  ComPtr<IMVData> kept = Util::Data::CreateMVData();
  kept->Set(HostUserKey::kMaskWords, WordsOf(reply));
  kept->Set(HostUserKey::kMaskWordsHigh, WordsOf(reply, HostUserKey::kMaskWordsHigh));
  if (!Keep(db, kRow, kept.get())) {
    HostLog("users", "the contacts' flags of this sign-in are kept for this run only");
  }
}

void RestoreMaskWords(ProfileDb& db) {
  ComPtr<IMVData> kept = Kept(db, kRow);
  if (!kept) return;
  ApplyMaskWords(kept.get());
  HostLog("users", "the contacts' flags of the last sign-in stand until this one answers");
}

void KeepBuddies(ProfileDb& db, IMVData* reply) {
  ComPtr<IMVArray> buddies;
  if (reply) reply->Get(HostUserKey::kBuddies, &buddies);
  ComPtr<IMVData> kept = Util::Data::CreateMVData();
  kept->Set(HostUserKey::kBuddies, buddies ? buddies : Util::Data::CreateMVArray());
  if (!Keep(db, kBuddiesRow, kept.get())) HostLog("users", "the buddies of this sign-in are kept for this run only");
}

void RestoreBuddies(ProfileDb& db) {
  ComPtr<IMVData> kept = Kept(db, kBuddiesRow);
  ComPtr<IMVArray> buddies;
  if (!kept || !kept->Get(HostUserKey::kBuddies, &buddies) || !buddies) return;
  for (DWORD i = 0; i < buddies->GetCount(); ++i) {
    DWORD uin = 0;
    if (buddies->GetAt(i, &uin) && uin) Util::Contact::SetRType(uin, Util::Contact::kRelationBuddy);
  }
}

void KeepOwnRecord(ProfileDb& db, IMVData* record) {
  if (record && !Keep(db, kOwnRecordRow, record))
    HostLog("users", "the own account's record is kept for this run only");
}

void RestoreOwnRecord(ProfileDb& db, DWORD uin, IHostAccountStore* accounts) {
  ComPtr<IMVData> kept = Kept(db, kOwnRecordRow);
  // A profile belongs to one account; a record of another one is not this account's.
  if (!kept || !accounts || kept->Value(AccountKey::kUin) != uin) return;
  accounts->SaveRecord(uin, kAccountRecord, kept.get());
}

}  // namespace zimo

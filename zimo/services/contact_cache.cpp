#include "zimo/services/contact_cache.h"

#include "platform/services/contact.h"
#include "zimo/core/host_log.h"
#include "zimo/services/profile_db.h"
#include "zimo/services/user_data_codec.h"

namespace zimo {
namespace {

constexpr std::int64_t kRow = 1;

ComPtr<IMVArray> WordsOf(IMVData* reply) {
  ComPtr<IMVArray> words;
  if (reply) reply->Get(HostUserKey::kMaskWords, &words);
  return words ? words : Util::Data::CreateMVArray();
}

}  // namespace

void ApplyMaskWords(IMVData* reply) {
  ComPtr<IMVArray> words = WordsOf(reply);
  for (DWORD i = 0; i < words->GetCount(); ++i) {
    ComPtr<IMVData> word;
    if (!words->GetAt(i, &word) || !word) continue;
    Util::Contact::SetMaskWord(word->Value(HostUserKey::kUin), word->Value(HostUserKey::kMaskType),
                               word->Value(HostUserKey::kMaskWord));
  }
}

void KeepMaskWords(ProfileDb& db, IMVData* reply) {
  ComPtr<IMVData> kept = Util::Data::CreateMVData();
  kept->Set(HostUserKey::kMaskWords, WordsOf(reply));
  MVBuffer bytes;
  if (FAILED(kept->SaveToBuffer(&bytes)) ||
      !db.Run("INSERT INTO contact_cache(id, data) VALUES(?1, ?2) ON CONFLICT(id) DO UPDATE SET data = excluded.data",
              {kRow, std::move(bytes)})) {
    HostLog("users", "the contacts' flags of this sign-in are kept for this run only");
  }
}

void RestoreMaskWords(ProfileDb& db) {
  ComPtr<IMVData> kept;
  db.Run("SELECT data FROM contact_cache WHERE id = ?1", {kRow}, [&](const DbRow& row) {
    const std::vector<std::uint8_t> data = row.Blob(0);
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (SUCCEEDED(record->LoadFromBuffer(data.data(), data.size()))) kept = record;
  });
  if (!kept) return;
  ApplyMaskWords(kept.get());
  HostLog("users", "the contacts' flags of the last sign-in stand until this one answers");
}

}  // namespace zimo

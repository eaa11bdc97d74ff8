// The saved forms of records, arrays and message contents, as the stores read
// them back from their files: damaged bytes are refused and leave the object as
// it was; whatever loads saves again to bytes that load to the same thing. The
// host's contact cache reads its rows back at start in the same form.

#include <memory>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_msg_pack.h"
#include "platform/services/contact.h"
#include "zimo/core/host.h"
#include "zimo/services/account_store.h"
#include "zimo/services/contact_cache.h"
#include "zimo/services/profile_db.h"

namespace fuzz {
namespace {

constexpr char16_t kMarker[] = u"kept";

template <class T>
void Check(const ComPtr<T>& object, const ComPtr<T>& twin, const uint8_t* data, std::size_t size) {
  MVBuffer before;
  object->SaveToBuffer(&before);
  if (FAILED(object->LoadFromBuffer(data, size))) {
    MVBuffer after;
    object->SaveToBuffer(&after);
    Expect(after == before, "a refused form leaves the object unchanged");
    return;
  }
  MVBuffer saved;
  object->SaveToBuffer(&saved);
  Expect(SUCCEEDED(twin->LoadFromBuffer(saved.data(), saved.size())), "a saved form loads");
  MVBuffer again;
  twin->SaveToBuffer(&again);
  Expect(again == saved, "a loaded form saves to the same bytes");
}

// Every row of the contact cache holds the bytes; a start gives the contacts the
// flag words and the account store the own record, when they read and are this account's.
void RestoreContactCache(const uint8_t* data, std::size_t size) {
  static const std::shared_ptr<zimo::ProfileDb> db = [] {
    auto opened = zimo::ProfileDb::Open(":memory:", zimo::kContactCacheSchema);
    ComPtr<IMVData> own = Util::Data::CreateMVData();
    own->Set(AccountKey::kUin, zimo::kDefaultUin);
    zimo::KeepMaskWords(*opened, own.get());
    zimo::KeepOwnRecord(*opened, own.get());
    return opened;
  }();
  Expect(db->Run("UPDATE contact_cache SET data = ?1", {std::vector<uint8_t>(data, data + size)}),
         "the cache takes the bytes");
  zimo::RestoreMaskWords(*db);
  ComPtr<IHostAccountStore> accounts = zimo::MakeAccountStore();
  zimo::RestoreOwnRecord(*db, zimo::kDefaultUin, accounts.get());
  ComPtr<IMVData> own;
  if (SUCCEEDED(accounts->QueryRecord(zimo::kDefaultUin, kAccountRecord, own.Put()))) {
    Expect(own->Value(AccountKey::kUin) == zimo::kDefaultUin, "the restored record is the account's own");
  }
  Util::Contact::ForgetContacts();
}

}  // namespace

int SavedRecords(const uint8_t* data, std::size_t size) {
  QuietLogs();
  if (size < 1) return 0;
  const uint8_t kind = data[0] % 4;
  // Packs come as built element by element, or as a decoded message's, whose text element is not made yet.
  const bool decoded_pack = (data[0] / 4) % 2 == 1;
  ++data;
  --size;
  if (kind == 0) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->SetAs(kMarker, std::u16string(kMarker));
    Check(record, Util::Data::CreateMVData(), data, size);
  } else if (kind == 1) {
    ComPtr<IMVArray> array = Util::Data::CreateMVArray();
    array->Append(std::u16string(kMarker));
    Check(array, Util::Data::CreateMVArray(), data, size);
  } else if (kind == 2 && decoded_pack) {
    Check(Util::Msg::CreateTextMsgPack(kMarker), Util::Msg::CreateTextMsgPack(u""), data, size);
  } else if (kind == 2) {
    ComPtr<IMVMsgPack> pack = Util::Msg::CreateMsgPack();
    ComPtr<IMVMsgElement> element;
    pack->AddElement(kMsgElementText, element.Put());
    element.As<IMVMsgTextElement>()->SetText(kMarker);
    Check(pack, Util::Msg::CreateMsgPack(), data, size);
  } else {
    RestoreContactCache(data, size);
  }
  return 0;
}

}  // namespace fuzz

// The saved forms of records, arrays and message contents, as the stores read
// them back from their files: damaged bytes are refused and leave the object as
// it was; whatever loads saves again to bytes that load to the same thing.

#include "fuzz/fuzz_targets.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_msg_pack.h"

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

}  // namespace

int SavedRecords(const uint8_t* data, std::size_t size) {
  QuietLogs();
  if (size < 1) return 0;
  const uint8_t kind = data[0] % 3;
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
  } else {
    ComPtr<IMVMsgPack> pack = Util::Msg::CreateMsgPack();
    ComPtr<IMVMsgElement> element;
    pack->AddElement(kMsgElementText, element.Put());
    element.As<IMVMsgTextElement>()->SetText(kMarker);
    Check(pack, Util::Msg::CreateMsgPack(), data, size);
  }
  return 0;
}

}  // namespace fuzz

#include "data/permission/uin_lists.h"

void DropZeroUins(IMVArray* uins) {
  for (DWORD i = uins ? uins->GetCount() : 0; i-- > 0;) {
    DWORD uin = 1;
    if (uins->GetAt(i, &uin) && uin == 0) uins->RemoveAt(i);
  }
}

ComPtr<IMVArray> FirstUins(IMVArrayRead* uins, DWORD count) {
  ComPtr<IMVArray> out = Util::Data::CreateMVArray();
  if (!out || !uins) return out;
  for (DWORD i = 0; i < uins->GetCount() && out->GetCount() < count; ++i) {
    DWORD uin = 0;
    if (uins->GetAt(i, &uin)) out->Append(uin);
  }
  return out;
}

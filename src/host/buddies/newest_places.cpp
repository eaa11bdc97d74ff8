/*
 * Maps a place number to the keys under which a buddy's record keeps that place's list and click
 * time, and reads the head of such a list. One table backs both lookups, and ReadNewest goes
 * through ListKey, so a number outside the table fails there as well.
 */
#include "host/buddies/newest_places.h"

#include "timeline/api/buddy_newest_evt.h"

namespace newest {

namespace {

struct PlaceFields {
  DWORD place;
  // Refers to the shared key object, so the pointer from ListKey leads to that key and not to a
  // copy in the table.
  const Key<ComPtr<IMVArray>>& list;
  Key<DWORD> click_time;
};

const PlaceFields kPlaces[] = {
    {NewestPlace::kGeneral, NewestKey::kMsgIdAndTime, Key<DWORD>{u"dwLastClickTime"}},
    {NewestPlace::kMiniCard, NewestKey::kForMiniCard, Key<DWORD>{u"dwLastClickTimeForMiniCard"}},
    {NewestPlace::kBuddyList, NewestKey::kForBuddyList, Key<DWORD>{u"dwLastClickTimeForBuddylist"}},
    {NewestPlace::kChat, NewestKey::kForChat, Key<DWORD>{u"dwLastClickTimeForAIO"}},
    {NewestPlace::kGroup, NewestKey::kForGroup, Key<DWORD>{u"dwLastClickTimeForZimoGroup"}},
};

const PlaceFields* Find(DWORD place) {
  for (const PlaceFields& p : kPlaces)
    if (p.place == place) return &p;
  return nullptr;
}

}  // namespace

const Key<ComPtr<IMVArray>>* ListKey(DWORD place) {
  const PlaceFields* p = Find(place);
  return p ? &p->list : nullptr;
}

const Key<DWORD>* ClickTimeKey(DWORD place) {
  const PlaceFields* p = Find(place);
  return p ? &p->click_time : nullptr;
}

bool ReadNewest(IMVDataRead* record, DWORD place, NewestEntry* out) {
  const Key<ComPtr<IMVArray>>* list = ListKey(place);
  ComPtr<IMVArray> entries;
  ComPtr<IMVData> first;
  if (!record || !list || !record->Get(*list, &entries) || !entries || !entries->GetAt(0, &first) || !first)
    return false;
  // The general list spells the id as the server's records do, the places' lists otherwise.
  first->Get(place == NewestPlace::kGeneral ? NewestKey::kTweetID : NewestKey::kTweetId, &out->id);
  // Neither read is checked: an entry that lacks its id or time still counts as read.
  first->Get(NewestKey::kTime, &out->time);
  return true;
}

}  // namespace newest

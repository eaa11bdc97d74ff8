#include "core/api/guid_evt.h"

#include "core/api/events.h"

void FireGuidEvent(REFGUID event, DWORD param, DWORD flag) {
  FireNamed(u"FireEvent", &ISkribGuidEvt::FireEvent, event, param, flag);
}

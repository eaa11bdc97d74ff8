#include "core/api/environment.h"

#include "platform/os/regulated_time.h"

INT64 GetRegulatedTime() { return Util::Time::GetRegulatedTime(); }

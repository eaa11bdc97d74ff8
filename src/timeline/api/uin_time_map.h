#pragma once
// Users and a time each (as a rule the time of their newest message known), by
// ascending uin: what the newest-message managers list and the fetch jobs send.

#include <map>

#include "platform/com/types.h"

using UinTimeMap = std::map<DWORD, DWORD>;

#include "platform/com/pure_virtual.h"

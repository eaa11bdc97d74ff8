/*
 * Looks up a string in the bundle under the plug-in's name, a colon and the id, taking a null id
 * as empty.
 */
#include "core/api/strings.h"

#include "core/api/core.h"
#include "platform/corekit/string_bundle.h"

CMVStringW LoadPluginString(const char16_t* id) {
  std::u16string key = GetPluginName() + u":" + (id ? id : u"");
  return CMVStringW(MVStringBundle::LoadStringW(key.c_str()));
}

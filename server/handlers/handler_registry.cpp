#include "server/handlers/handler_registry.h"

#include <QtGlobal>

#include <map>
#include <utility>

namespace server {

namespace {

using Key = std::pair<uint16_t, uint16_t>;

std::map<Key, Handler>& Handlers() {
  static std::map<Key, Handler> handlers;
  return handlers;
}

}  // namespace

HandlerRegistrar::HandlerRegistrar(uint16_t command, uint16_t sub_command, Handler handler) {
  if (!Handlers().emplace(Key{command, sub_command}, handler).second)
    qFatal("two handlers for command 0x%x sub-command 0x%x", command, sub_command);
}

Handler FindHandler(uint16_t command, uint16_t sub_command) {
  const auto found = Handlers().find(Key{command, sub_command});
  return found == Handlers().end() ? nullptr : found->second;
}

}  // namespace server

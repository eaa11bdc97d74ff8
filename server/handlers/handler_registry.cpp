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

std::map<Key, RefusalWriter>& RefusalWriters() {
  static std::map<Key, RefusalWriter> writers;
  return writers;
}

std::map<Key, Handler>& PlainHandlers() {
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

RefusalRegistrar::RefusalRegistrar(uint16_t command, uint16_t sub_command, RefusalWriter writer) {
  if (!RefusalWriters().emplace(Key{command, sub_command}, writer).second)
    qFatal("two refusal forms for command 0x%x sub-command 0x%x", command, sub_command);
}

RefusalWriter FindRefusalWriter(uint16_t command, uint16_t sub_command) {
  const auto found = RefusalWriters().find(Key{command, sub_command});
  return found == RefusalWriters().end() ? nullptr : found->second;
}

PlainCommandRegistrar::PlainCommandRegistrar(uint16_t command, uint8_t sub_command, Handler handler) {
  if (!PlainHandlers().emplace(Key{command, sub_command}, handler).second)
    qFatal("two handlers for plain command 0x%x sub-command 0x%x", command, sub_command);
}

bool IsPlainCommand(uint16_t command) {
  const auto first = PlainHandlers().lower_bound(Key{command, 0});
  return first != PlainHandlers().end() && first->first.first == command;
}

Handler FindPlainHandler(uint16_t command, uint8_t sub_command) {
  const auto found = PlainHandlers().find(Key{command, sub_command});
  return found == PlainHandlers().end() ? nullptr : found->second;
}

}  // namespace server

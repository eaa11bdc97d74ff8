#pragma once
// Command handlers, registered by their area's file under a command and sub-command.

#include <QByteArray>

#include <cstdint>

#include "server/export.h"

namespace server {

class ByteReader;
class ByteWriter;
class Database;
struct ServiceConfig;
struct SubHeader;

struct RequestContext {
  uint16_t command = 0;
  uint32_t sequence = 0;
  uint32_t uin = 0;  // from the frame
  const SubHeader& header;
  const QByteArray& login_key;  // the big-data command's; empty on the others
  ByteReader& body;             // placed after the sub-command header
  Database& db;
  const ServiceConfig& config;
};

/// Writes the reply body that follows the reply header, starting with its result byte.
using Handler = void (*)(RequestContext& request, ByteWriter& reply);

/// A file-scope object of this type registers one handler. Two handlers for one command and sub-command stop the
/// program at start-up, since one of them would never run.
struct SERVER_EXPORT HandlerRegistrar {
  HandlerRegistrar(uint16_t command, uint16_t sub_command, Handler handler);
};

/// Null when no area handles the pair.
Handler FindHandler(uint16_t command, uint16_t sub_command);

/// Writes a refusal with `result` in the reply's own form, after the reply header, for replies whose result byte is
/// not the first field. `body` is placed after the request's sub-command header.
using RefusalWriter = void (*)(ByteReader& body, uint8_t result, ByteWriter& reply);

/// A file-scope object of this type gives one sub-command its refusal form; without one a refusal is the result
/// byte alone.
struct RefusalRegistrar {
  RefusalRegistrar(uint16_t command, uint16_t sub_command, RefusalWriter writer);
};

/// Null when the pair's refusal is the result byte alone.
RefusalWriter FindRefusalWriter(uint16_t command, uint16_t sub_command);

/// Registers a handler of a host command whose body has no sub-command header: it starts with a one-byte
/// sub-command instead. Its handler reads the whole body (the header holds only that sub-command) and writes the
/// whole reply body.
struct PlainCommandRegistrar {
  PlainCommandRegistrar(uint16_t command, uint8_t sub_command, Handler handler);
};

/// True for a command registered with PlainCommandRegistrar.
SERVER_EXPORT bool IsPlainCommand(uint16_t command);
Handler FindPlainHandler(uint16_t command, uint8_t sub_command);

}  // namespace server

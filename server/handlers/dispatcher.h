#pragma once
// Turns one request frame into its reply body: reads the sub-command header (inside the big-data command's wrapper
// for that command) and hands the rest to the handler of its command and sub-command. The reply body is the reply's
// sub-command packet on both paths.

#include <QByteArray>

#include <cstdint>
#include <optional>

#include "server/export.h"

namespace server {

class Database;
struct Frame;
struct ServiceConfig;

/// The sub-command of a request body, when its header can be read. A plain command's is its first byte.
SERVER_EXPORT std::optional<uint16_t> PeekSubCommand(const Frame& request);

/// Always gives a reply body: an unreadable header or an unknown pair is answered with a failure result.
SERVER_EXPORT QByteArray Dispatch(const Frame& request, Database& db, const ServiceConfig& config);

/// A refusal with `result`, without running the handler: the result byte alone, or the sub-command's own refusal
/// form where its reply puts other fields first. A plain command's is its sub-command byte and the result.
QByteArray Refuse(const Frame& request, uint8_t result);

}  // namespace server

#pragma once
// Addresses of what the file port serves (heads, message pictures, files), as the store keeps them: the path alone,
// since the port is picked anew at each start and an address stored with it would break on the next one. Replies
// give the whole address on the port of the run.

#include <QString>

#include <cstdint>

#include "server/export.h"

namespace server {

/// The stored form of an address the client sent: an address of this server (loopback, any port) loses its scheme,
/// host and port; any other address is kept as it is.
SERVER_EXPORT QString StoredAddress(const QString& address);

/// The address a reply gives for a stored one. Bare paths, and whole addresses of this server kept by stores made
/// before (with the port of their run), point at `file_port`; anything else is given as it is.
SERVER_EXPORT QString ServedAddress(const QString& stored, uint16_t file_port);

}  // namespace server

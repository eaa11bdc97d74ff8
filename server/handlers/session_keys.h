#pragma once
// The keys of a signed-in session: made by the server when the host asks for them at sign-in (0x0F10/8), shown
// back by web and file requests in their Cookie header. Keys are never written to a log line.

#include <QByteArray>

#include <cstdint>

#include "server/export.h"

namespace server {

class Database;

/// The uin of a Cookie header of the form "clientuin=U;  clientkey=HEX;  skey=TEXT;" whose keys are that user's
/// session keys; 0 when they are not.
SERVER_EXPORT uint32_t CheckSessionCookie(Database& db, const QByteArray& cookie);

/// Whether `sign` is the hex HMAC-SHA256 of "UIN:TIME" under one of the user's web keys, as the host signs the
/// addresses of web pages, and TIME (seconds since 1970) is no more than 15 minutes past and 1 minute ahead.
bool CheckWebSign(Database& db, uint32_t uin, const QByteArray& time, const QByteArray& sign);

}  // namespace server

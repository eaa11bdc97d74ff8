#pragma once
// Head pictures over the file port: GET /head/UIN/pic/SIZE gives the user's head (204 when there is none). A profile's
// head URL is the address without the size; the client adds it. POST /head/upload takes the own head of the user
// whose session keys the Cookie header shows and answers JSON: RetCode (0 kept), RetMsg, RetUrl (the new URL).

#include <QString>

#include <cstdint>

#include "server/export.h"

class QHttpServer;

namespace server {

class Database;

/// Adds the head routes; `port` is read when an address is made, after the server listens.
void AddHeadRoutes(QHttpServer& http, Database& db, const uint16_t* port);

/// The stored form of the head URL of `uin`, and the whole URL on a file port.
QString HeadPath(uint32_t uin);
SERVER_EXPORT QString HeadUrl(uint16_t port, uint32_t uin);

/// Keeps `picture` as the head of `uin` and points the profile's head URL at it.
SERVER_EXPORT bool StoreHeadPicture(Database& db, uint32_t uin, const QByteArray& picture, const QString& type);

}  // namespace server

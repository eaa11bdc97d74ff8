#pragma once
// Pictures of the demo world, drawn by the server itself: a cartoon head for every demo person and small landscapes
// for the messages that tell of a sunset, a night sky, mountains, a garden, a river or flowers. All invented.

#include <QByteArray>

#include <cstdint>

#include "server/export.h"

namespace server {

class Database;
class PictureStore;

/// A drawn head, different for every uin: PNG bytes, square.
SERVER_EXPORT QByteArray DemoHead(uint32_t uin);

/// The scenes a message picture shows.
enum class DemoScene { kSunset, kNightSky, kMountains, kGarden, kRiver, kFlowers };

/// A drawn landscape of `scene`; `variant` moves its sun, stars, hills and colours. JPEG bytes.
QByteArray DemoLandscape(DemoScene scene, uint32_t variant, int& width, int& height);

/// Draws message `id` of `sender` a landscape of `scene` of its own (`variant` as for DemoLandscape), keeps it and
/// attaches it to the message, whose kinds of content then tell that it carries pictures.
SERVER_EXPORT bool AttachDemoLandscape(Database& db, PictureStore& pictures, uint64_t id, uint32_t sender,
                                       DemoScene scene, uint32_t variant);

/// Gives the demo people who have no head a drawn one, and the demo messages that tell of a scene their picture.
/// Whatever has a head or a picture already is left as it is, so it is safe on every start.
bool SeedDemoPictures(Database& db, PictureStore& pictures);

}  // namespace server

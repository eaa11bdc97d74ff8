#pragma once
// The music the demo messages carry: a few short pieces of generated sound, served
// as WAV files on the file port under /music/NAME.wav. Nothing is downloaded or
// stored: each piece is made once, the first time it is asked for.

#include <QByteArray>
#include <QString>

class QHttpServer;

namespace server {

/// The pieces by name ("choir", "night", "harbour"); empty for any other name.
QByteArray MusicPiece(const QString& name);
/// Serves /music/NAME.wav; any other name is not found.
void AddMusicRoutes(QHttpServer& http);

}  // namespace server

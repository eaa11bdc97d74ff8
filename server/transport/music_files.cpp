/*
 * Synthesizes a few short tunes as WAV files in memory and serves them over HTTP. A request's file
 * name loses its extension and is looked up by piece name; the first request for a piece renders
 * it, and later ones get the stored bytes.
 */
#include "server/transport/music_files.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QMutex>
#include <QtEndian>
#include <cmath>
#include <map>

namespace server {

namespace {

constexpr int kRate = 8000;
constexpr int kChannels = 1;
constexpr int kBitsPerSample = 16;
constexpr double kPi = 3.14159265358979323846;
constexpr double kLoudness = 6000.0;

// A piece: its notes (frequencies in hertz, 0 for a rest), each as long as `beat` seconds.
struct Piece {
  const char* name;
  double beat;
  std::vector<double> notes;
};

const Piece kPieces[] = {
    {"choir", 0.35, {262, 330, 392, 523, 392, 330, 262, 0, 294, 349, 440, 587, 440, 349, 294, 0}},
    {"night", 0.5, {220, 0, 262, 0, 196, 0, 220, 247, 262, 0, 196, 0}},
    {"harbour", 0.3, {392, 440, 494, 523, 587, 523, 494, 440, 392, 0, 330, 392, 440, 392, 330, 0}},
};

// WAV numbers are little-endian, so the bytes are converted whatever the host's order.
void Append16(QByteArray* out, quint16 v) {
  const quint16 le = qToLittleEndian(v);
  out->append(reinterpret_cast<const char*>(&le), 2);
}
void Append32(QByteArray* out, quint32 v) {
  const quint32 le = qToLittleEndian(v);
  out->append(reinterpret_cast<const char*>(&le), 4);
}

QByteArray Render(const Piece& piece) {
  QByteArray pcm;
  // Samples in each note: a beat of 0.5 gives 4000, so the 12 notes of "night" take 96000 bytes.
  const int per_note = static_cast<int>(piece.beat * kRate);
  for (double frequency : piece.notes) {
    for (int i = 0; i < per_note; ++i) {
      // Each note swells and fades, so that the notes do not click.
      const double envelope = std::sin(kPi * i / per_note);
      const double sample = frequency > 0 ? kLoudness * envelope * std::sin(2 * kPi * frequency * i / kRate) : 0.0;
      // The peak of 6000 fits 16 signed bits; going through qint16 keeps the bit pattern of
      // negative samples.
      Append16(&pcm, static_cast<quint16>(static_cast<qint16>(sample)));
    }
  }
  QByteArray wav("RIFF");
  // Counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk and 8 for the data
  // chunk's header, then the samples.
  Append32(&wav, static_cast<quint32>(36 + pcm.size()));
  wav.append("WAVEfmt ");
  Append32(&wav, 16);
  Append16(&wav, 1);  // plain samples
  Append16(&wav, kChannels);
  Append32(&wav, kRate);
  Append32(&wav, kRate * kChannels * kBitsPerSample / 8);
  Append16(&wav, kChannels * kBitsPerSample / 8);
  Append16(&wav, kBitsPerSample);
  wav.append("data");
  Append32(&wav, static_cast<quint32>(pcm.size()));
  wav.append(pcm);
  return wav;
}

}  // namespace

QByteArray MusicPiece(const QString& name) {
  static QMutex lock;
  static std::map<QString, QByteArray> made;
  // Held while rendering too, so simultaneous first requests make a piece once.
  QMutexLocker hold(&lock);
  if (auto it = made.find(name); it != made.end()) return it->second;
  for (const Piece& piece : kPieces) {
    // Only names in the table are stored, so requests for unknown names cannot grow the map.
    if (name == QLatin1String(piece.name)) return made[name] = Render(piece);
  }
  return {};
}

void AddMusicRoutes(QHttpServer& http) {
  http.route("/music/<arg>", QHttpServerRequest::Method::Get, [](const QString& file) {
    if (!file.endsWith(QLatin1String(".wav"))) return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
    // "choir.wav" becomes "choir"; an unknown name comes back empty and is answered 404.
    const QByteArray piece = MusicPiece(file.chopped(4));
    if (piece.isEmpty()) return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
    return QHttpServerResponse("audio/wav", piece);
  });
}

}  // namespace server

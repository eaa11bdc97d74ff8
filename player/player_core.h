#pragma once
// The player's whole behaviour: it reads one command a line (a JSON object with
// "op"), answers each with a line {"reply": op, "hr": result, ...}, and reports
// what happens as lines {"ev": name, ...}:
//   state     "state": 1 stopped, 2 paused, 3 playing, 4 buffering, 6 ended, 7 opening
//   progress  "seconds": the position, "value": the length, both in whole seconds
//   error     "code": 1 the piece cannot be had or read, 10 the player cannot play at all
//   buffer    "percent": how full the buffer is while a piece loads, "value" 0
//   volume    "volume": the volume set, "muted": 1 while it is 0
//   source    "value" 1, "name": this player's name; another player of the user took the sound over
//   media     "id", "length" (seconds), "bitrate" (kbit/s, 0 unknown), "seekable", "audio", "video" (1 or 0):
//             the piece opened plays and its length is known
// A piece plays only after "init"; "open" starts it.

#include <QAudioOutput>
#include <QJsonObject>
#include <QMediaPlayer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>

#include "player/play_source.h"

namespace player {

class PlayerCore : public QObject {
 public:
  using Writer = std::function<void(const QJsonObject&)>;

  /// `source_folder` is shared with the user's other players (PlaySource); empty for none.
  PlayerCore(QString version, Writer write, QString source_folder = {});

  /// One command line; malformed lines are answered with an error result.
  void Handle(const QByteArray& line);

 private:
  qint32 Run(const QString& op, const QJsonObject& command, QJsonObject* reply);
  void Event(const char* name, QJsonObject fields);
  void ReportState(int state);
  void OnMediaStatus(QMediaPlayer::MediaStatus status);
  void OnPlaybackState(QMediaPlayer::PlaybackState state);
  void OnError(QMediaPlayer::Error error);
  void ReportProgress();
  void ReportMedia();

  QString version_;
  Writer write_;
  bool initialized_ = false;
  QMediaPlayer media_;
  QAudioOutput output_;
  QTimer progress_;
  int volume_ = 80;
  qint32 property3_ = 0;
  QString name_;
  QString parameters_;
  std::map<QString, QJsonValue> properties_;
  int state_ = 0;
  qint32 music_id_ = 0;
  bool media_told_ = false;
  PlaySource source_;
};

}  // namespace player

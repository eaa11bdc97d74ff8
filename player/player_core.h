#pragma once
// The player's whole behaviour: it reads one command a line (a JSON object with
// "op"), answers each with a line {"reply": op, "hr": result, ...}, and reports
// what happens as lines {"ev": name, ...}:
//   state     "state": 1 stopped, 2 paused, 3 playing, 4 buffering, 6 ended, 7 opening
//   progress  "seconds": the position, "value": the length, both in whole seconds
//   error     "code": 1 the piece cannot be had or read, 10 the player cannot play at all
// A piece plays only after "init"; "open" starts it.

#include <QAudioOutput>
#include <QJsonObject>
#include <QMediaPlayer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>

namespace player {

class PlayerCore : public QObject {
 public:
  using Writer = std::function<void(const QJsonObject&)>;

  PlayerCore(QString version, Writer write);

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
};

}  // namespace player

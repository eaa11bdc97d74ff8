#pragma once
// What the client plays: one song at a time, from the second it was handed over at.
// A song on the web is fetched whole first, so that it can be played from any
// second whether or not its server serves parts of it. Its state is told in the
// player's numbers: 0 nothing, 1 stopped (or not to be had), 2 paused, 3 playing,
// 4 loading, 6 ended.

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>

class QNetworkReply;

namespace music_client {

class SongPlayer {
 public:
  /// Told when the state or the position (in whole seconds) changes.
  explicit SongPlayer(std::function<void()> changed);
  ~SongPlayer();

  /// Plays `url` (http, https or a file) from `at` seconds (0: its start).
  void Play(const QUrl& url, int at);
  /// Pauses a song that plays, plays on one that is paused or ended.
  void Toggle();

  int state() const { return state_; }
  /// While the song loads or is moved to where it was handed over, that second.
  int seconds() const { return static_cast<int>((seek_to_ >= 0 ? seek_to_ : media_.position()) / 1000); }
  int length() const { return static_cast<int>(media_.duration() / 1000); }

 private:
  void Fetched(QNetworkReply* reply, int song);
  void Start(const QUrl& file);
  void Seek();
  void Update();

  std::function<void()> changed_;
  QMediaPlayer media_;
  QAudioOutput output_;
  QNetworkAccessManager network_;
  QPointer<QNetworkReply> fetching_;
  QTemporaryDir fetched_;
  int song_ = 0;          // counts the songs handed over, so that a late download of an earlier one is dropped
  bool loading_ = false;  // fetching or opening
  bool failed_ = false;
  qint64 seek_to_ = -1;  // in ms, until the song has been moved there
  int state_ = 0;
  int shown_seconds_ = -1;
};

}  // namespace music_client

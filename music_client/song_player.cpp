/*
 * Plays one song through the media framework and folds its signals, the download and a pending
 * move into a single state number. Play takes a web address through a download into a temporary
 * file and then, like a local file, to Start; the media signals later make the move to the asked
 * second. Update alone writes the state and calls changed_.
 */
#include "music_client/song_player.h"

#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <utility>

namespace music_client {

namespace {

enum State : int { kNone = 0, kStopped = 1, kPaused = 2, kPlaying = 3, kLoading = 4, kEnded = 6 };
// A move counts as done once the position is this near where it was to go.
constexpr qint64 kSeekSlackMs = 500;

}  // namespace

SongPlayer::SongPlayer(std::function<void()> changed) : changed_(std::move(changed)) {
  media_.setAudioOutput(&output_);
  network_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
  // A move asked before the media framework has loaded the song, or knows that it can move in it, is lost.
  QObject::connect(&media_, &QMediaPlayer::mediaStatusChanged, [this](QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia) Seek();
    // A song shorter than the asked second would otherwise stay at loading, since a pending move
    // outranks the end in Update.
    if (status == QMediaPlayer::EndOfMedia) seek_to_ = -1;
    Update();
  });
  QObject::connect(&media_, &QMediaPlayer::seekableChanged, [this] {
    Seek();
    Update();
  });
  QObject::connect(&media_, &QMediaPlayer::playbackStateChanged, [this] { Update(); });
  QObject::connect(&media_, &QMediaPlayer::positionChanged, [this](qint64 position) {
    // For a song handed over at 90 seconds, the move to 90000 ms counts as done from 89500 on.
    if (seek_to_ >= 0 && position + kSeekSlackMs >= seek_to_) seek_to_ = -1;
    Update();
  });
  QObject::connect(&media_, &QMediaPlayer::errorOccurred, [this] {
    failed_ = true;
    seek_to_ = -1;
    Update();
  });
}

SongPlayer::~SongPlayer() {
  if (fetching_) fetching_->abort();
}

void SongPlayer::Play(const QUrl& url, int at) {
  media_.stop();
  if (fetching_) fetching_->abort();
  // The number and the flags are set after the abort, which can run Fetched before it returns:
  // that call still matches song_ and marks the song failed.
  ++song_;
  failed_ = false;
  loading_ = true;
  // Widened before multiplying, as 3000000 seconds in ms would overflow an int; -1 means no move
  // is pending.
  seek_to_ = at > 0 ? qint64{at} * 1000 : -1;
  if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
    QNetworkReply* reply = network_.get(QNetworkRequest(url));
    fetching_ = reply;
    const int song = song_;
    QObject::connect(reply, &QNetworkReply::finished, [this, reply, song] { Fetched(reply, song); });
  } else if (url.isLocalFile()) {
    Start(url);
  } else {
    loading_ = false;
    failed_ = true;
  }
  Update();
}

void SongPlayer::Fetched(QNetworkReply* reply, int song) {
  reply->deleteLater();
  if (song != song_) return;
  const QString path = fetched_.filePath(QStringLiteral("song-%1").arg(song));
  QFile file(path);
  if (reply->error() != QNetworkReply::NoError || !fetched_.isValid() || !file.open(QIODevice::WriteOnly) ||
      file.write(reply->readAll()) < 0) {
    loading_ = false;
    failed_ = true;
    seek_to_ = -1;
    Update();
    return;
  }
  file.close();
  // The song before has done its part.
  QFile::remove(fetched_.filePath(QStringLiteral("song-%1").arg(song - 1)));
  Start(QUrl::fromLocalFile(path));
}

void SongPlayer::Start(const QUrl& file) {
  media_.setSource(file);
  media_.play();
  Update();
}

// A song that cannot be moved in gets to the second by playing.
void SongPlayer::Seek() {
  loading_ = false;
  // seek_to_ stays set until positionChanged reports the arrival, so a later signal repeats a move
  // that was lost, and none follows once it is done.
  if (seek_to_ >= 0 && media_.isSeekable()) media_.setPosition(seek_to_);
}

void SongPlayer::Toggle() {
  if (media_.source().isEmpty() || loading_) return;
  if (media_.playbackState() == QMediaPlayer::PlayingState) {
    media_.pause();
  } else {
    media_.play();
  }
}

void SongPlayer::Update() {
  int state = kNone;
  // The order decides: a failure hides everything else, and a pending move shows as loading even
  // while the song already plays towards it.
  if (failed_) {
    state = kStopped;
  } else if (loading_ || seek_to_ >= 0) {
    state = kLoading;
  } else if (media_.source().isEmpty()) {
    state = kNone;
  } else if (media_.mediaStatus() == QMediaPlayer::EndOfMedia) {
    state = kEnded;
  } else if (media_.playbackState() == QMediaPlayer::PausedState) {
    state = kPaused;
  } else if (media_.playbackState() == QMediaPlayer::StoppedState) {
    state = kStopped;
  } else {
    state = media_.mediaStatus() == QMediaPlayer::LoadingMedia || media_.mediaStatus() == QMediaPlayer::StalledMedia
                ? kLoading
                : kPlaying;
  }
  // Positions 12300 and 12900 are both second 12, so with the state unchanged the listener hears
  // of it once.
  if (state == state_ && seconds() == shown_seconds_) return;
  state_ = state;
  shown_seconds_ = seconds();
  if (changed_) changed_();
}

}  // namespace music_client

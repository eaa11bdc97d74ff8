/*
 * Turns command lines into calls on the media player, and the media player's signals into event
 * lines. Each handled line gets one reply, written after its command has run, so an event the
 * command raises directly, such as the volume event, goes out before the reply. state_ holds the
 * last state told to the client; the signal handlers also read it to know an opening piece from a
 * playing one. media_told_ limits the media event to one for each open.
 */
#include "player/player_core.h"

#include <QJsonDocument>
#include <QMediaMetaData>
#include <QUrl>
#include <QXmlStreamReader>

namespace player {

namespace {

constexpr qint32 kOk = 0;
// The failure codes have their top bit set, so they reach the client as negative numbers:
// 0x80004005 goes out as -2147467259.
constexpr qint32 kFail = static_cast<qint32>(0x80004005u);
constexpr qint32 kInvalidArg = static_cast<qint32>(0x80070057u);
constexpr qint32 kNotImpl = static_cast<qint32>(0x80004001u);
constexpr qint32 kUnexpected = static_cast<qint32>(0x8000FFFFu);
constexpr int kProgressMs = 1000;
constexpr int kMaxVolume = 100;

// state_ starts at 0, which is none of these, so the first state is reported whichever it is.
enum PlayState : int {
  kStopped = 1,
  kPaused = 2,
  kPlaying = 3,
  kBuffering = 4,
  kEnded = 6,
  kOpening = 7,
};
enum PlayError : int {
  kErrorPiece = 1,
  kErrorPlayer = 10,
};

// The parameter document is one PlayerParam element with attributes only.
bool ValidParameters(const QString& text) {
  QXmlStreamReader xml(text);
  if (!xml.readNextStartElement() || xml.name() != QStringLiteral("PlayerParam")) return false;
  // Goes to the end tag of the root; reading on from there makes content after it, such as a
  // second root element, count as an error.
  xml.skipCurrentElement();
  while (!xml.atEnd()) xml.readNext();
  return !xml.hasError();
}

}  // namespace

PlayerCore::PlayerCore(QString version, Writer write, QString source_folder)
    : version_(std::move(version)), write_(std::move(write)), source_(std::move(source_folder), [this] {
        // Only tells the client; nothing here pauses the piece. The name is read when the event is
        // sent, so the latest "name" command counts.
        Event("source", {{"value", 1}, {"name", name_}});
      }) {
  media_.setAudioOutput(&output_);
  output_.setVolume(volume_ / static_cast<float>(kMaxVolume));
  progress_.setInterval(kProgressMs);
  connect(&progress_, &QTimer::timeout, this, [this] { ReportProgress(); });
  connect(&media_, &QMediaPlayer::mediaStatusChanged, this, [this](auto s) { OnMediaStatus(s); });
  connect(&media_, &QMediaPlayer::playbackStateChanged, this, [this](auto s) { OnPlaybackState(s); });
  connect(&media_, &QMediaPlayer::errorOccurred, this, [this](auto e, const QString&) { OnError(e); });
  connect(&media_, &QMediaPlayer::durationChanged, this, [this](qint64) {
    // The length may become known only after playing was reported. ReportMedia has then returned
    // without an event, and this is its second chance.
    if (state_ == kPlaying || state_ == kBuffering) ReportMedia();
  });
  connect(&media_, &QMediaPlayer::bufferProgressChanged, this, [this](float filled) {
    if (state_ == kOpening || state_ == kBuffering)
      Event("buffer", {{"percent", static_cast<int>(filled * kMaxVolume)}, {"value", 0}});
  });
}

void PlayerCore::Handle(const QByteArray& line) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
  QJsonObject reply;
  // A line that is no JSON object, or has no "op" string, leaves this empty and is answered with
  // an empty "reply" and kInvalidArg.
  const QString op = doc.isObject() ? doc.object().value("op").toString() : QString();
  reply["reply"] = op;
  reply["hr"] = op.isEmpty() ? kInvalidArg : Run(op, doc.object(), &reply);
  write_(reply);
}

qint32 PlayerCore::Run(const QString& op, const QJsonObject& c, QJsonObject* reply) {
  if (op == "info") {
    // Information of type 4 is the player's version.
    if (c.value("type").toInt() != 4) return kInvalidArg;
    (*reply)["text"] = version_;
    return kOk;
  }
  if (op == "init") {
    initialized_ = true;
    return kOk;
  }
  if (op == "uninit") {
    media_.stop();
    initialized_ = false;
    return kOk;
  }
  // All commands below need an "init" first, even those that only read a value; an unknown one
  // also gets kUnexpected here, and kNotImpl only after "init".
  if (!initialized_) return kUnexpected;
  if (op == "param") {
    if (c.value("name").toString() != "PlayerParam_XmlDocument") return kInvalidArg;
    const QString doc = c.value("value").toString();
    if (!ValidParameters(doc)) return kInvalidArg;
    parameters_ = doc;
    return kOk;
  }
  if (op == "prop") {
    const QString name = c.value("name").toString();
    if (name.isEmpty()) return kInvalidArg;
    properties_[name] = c.value("value");
    return kOk;
  }
  if (op == "name") {
    name_ = c.value("value").toString();
    return kOk;
  }
  if (op == "open") {
    const QUrl url(c.value("url").toString());
    if (!url.isValid() || url.isEmpty()) return kInvalidArg;
    // The address is checked before this, so a bad one leaves the current piece playing. Stopping
    // comes before the opening state so that the old piece can still report stopped; once state_
    // is opening, OnPlaybackState holds that report back and the change of source does not look
    // like a stop.
    media_.stop();
    music_id_ = c.value("id").toInt();
    media_told_ = false;
    ReportState(kOpening);
    source_.Claim();
    // The media framework keeps a piece it has played to its end and takes the same address again as no change,
    // and a piece that came over the network cannot be wound back: the piece is opened anew.
    media_.setSource(QUrl());
    media_.setSource(url);
    media_.play();
    return kOk;
  }
  if (op == "play") {
    // Checked before the claim, so that a player with nothing to play does not take the sound from
    // another.
    if (media_.source().isEmpty()) return kFail;
    source_.Claim();
    media_.play();
    return kOk;
  }
  if (op == "pause") {
    media_.pause();
    return kOk;
  }
  if (op == "stop") {
    media_.stop();
    return kOk;
  }
  if (op == "getvolume") {
    (*reply)["value"] = volume_;
    return kOk;
  }
  if (op == "volume") {
    // A missing or non-numeric value becomes -1 and is refused; a default of 0 would mute the
    // player.
    const int v = c.value("value").toInt(-1);
    if (v < 0 || v > kMaxVolume) return kInvalidArg;
    volume_ = v;
    output_.setVolume(v / static_cast<float>(kMaxVolume));
    Event("volume", {{"volume", v}, {"muted", v == 0 ? 1 : 0}});
    return kOk;
  }
  // The second property is the position in whole seconds; setting it moves there.
  if (op == "getprop2") {
    (*reply)["value"] = static_cast<int>(media_.position() / 1000);
    return kOk;
  }
  if (op == "setprop2") {
    // Widened before the multiplication: 3000000 seconds make 3000000000 ms, more than 32 bits
    // with a sign can hold.
    media_.setPosition(static_cast<qint64>(c.value("value").toInt()) * 1000);
    return kOk;
  }
  if (op == "getprop3") {
    (*reply)["value"] = property3_;
    return kOk;
  }
  if (op == "setprop3") {
    property3_ = c.value("value").toInt();
    return kOk;
  }
  return kNotImpl;
}

void PlayerCore::Event(const char* name, QJsonObject fields) {
  fields["ev"] = QString::fromLatin1(name);
  write_(fields);
}

void PlayerCore::ReportState(int state) {
  // Two signals may lead to the same state; the client hears of it once.
  if (state == state_) return;
  state_ = state;
  Event("state", {{"state", state}});
}

void PlayerCore::OnMediaStatus(QMediaPlayer::MediaStatus status) {
  switch (status) {
    case QMediaPlayer::LoadingMedia:
    case QMediaPlayer::StalledMedia:
    case QMediaPlayer::BufferingMedia:
      // A piece can load while it is paused or stopped; the state told before then stands.
      if (media_.playbackState() == QMediaPlayer::PlayingState) ReportState(kBuffering);
      break;
    case QMediaPlayer::BufferedMedia:
      if (media_.playbackState() == QMediaPlayer::PlayingState) ReportState(kPlaying);
      ReportMedia();
      break;
    case QMediaPlayer::EndOfMedia:
      progress_.stop();
      // The last tick may be almost a second old, so the final position is sent before the ended
      // state.
      ReportProgress();
      ReportState(kEnded);
      break;
    case QMediaPlayer::InvalidMedia:
      Event("error", {{"code", kErrorPiece}, {"value", 0}});
      break;
    default:
      break;
  }
}

void PlayerCore::OnPlaybackState(QMediaPlayer::PlaybackState state) {
  switch (state) {
    case QMediaPlayer::PlayingState:
      progress_.start();
      // Playing needs both a running player and a full buffer. The two signals may come in either
      // order, so each handler checks the other's condition and the later one reports.
      if (media_.mediaStatus() == QMediaPlayer::BufferedMedia) ReportState(kPlaying);
      break;
    case QMediaPlayer::PausedState:
      progress_.stop();
      ReportState(kPaused);
      break;
    case QMediaPlayer::StoppedState:
      progress_.stop();
      // A player that reached the end of its piece stops too; the client should keep seeing ended,
      // not stopped.
      if (media_.mediaStatus() != QMediaPlayer::EndOfMedia && state_ != kOpening) ReportState(kStopped);
      break;
  }
}

void PlayerCore::OnError(QMediaPlayer::Error error) {
  progress_.stop();
  const int code =
      error == QMediaPlayer::ResourceError || error == QMediaPlayer::NetworkError || error == QMediaPlayer::FormatError
          ? kErrorPiece
          : kErrorPlayer;
  Event("error", {{"code", code}, {"value", 0}});
}

void PlayerCore::ReportProgress() {
  Event("progress", {{"seconds", static_cast<int>(media_.position() / 1000)},
                     {"value", static_cast<int>(media_.duration() / 1000)}});
}

// Once a piece, when it plays and its length is known.
void PlayerCore::ReportMedia() {
  // With the length still unknown the flag stays unset, so that a later call can send the event.
  if (media_told_ || media_.duration() <= 0) return;
  media_told_ = true;
  const QMediaMetaData meta = media_.metaData();
  const int bits = meta.value(QMediaMetaData::AudioBitRate).toInt();
  Event("media", {{"id", music_id_},
                  {"length", static_cast<int>(media_.duration() / 1000)},
                  {"bitrate", bits / 1000},
                  {"seekable", media_.isSeekable() ? 1 : 0},
                  {"audio", media_.hasAudio() ? 1 : 0},
                  {"video", media_.hasVideo() ? 1 : 0}});
}

}  // namespace player

#pragma once
// What the music client answers on its local endpoint, one JSON line a request, one
// answer {"hr": result, ...} a request:
//   ping                    alive
//   attach                  the host's object is handed over
//   get  "name"             "TunoraPlayerProperty_dwZimoNumber": the account signed in (0 for none)
//   set  "name", "value"    "TunoraControlProperty_dwZimoUin", "TunoraControlProperty_strKey"
//   login                   signs in with the account and key set before
//   logout                  signs the account out
//   open "address"          a song: "skribmusic:play?uin=..&id=..&url=..&at=.." or "..&name=..&singer=..&url=.."
//        "beside"           and where the window it came from stands: [left, top, right, bottom] on the screen
//   playing                 the song in hand: "name", "singer", "url", "state" (SongPlayer), "seconds", "length"
//   release                 the host lets go
//   songs                   the songs taken so far, as "songs": [{"name", "singer", "url", "id"}]
//   quit                    the client ends, as when its window is closed
// and tells the connections that attached, before the answer of the request that
// caused it, events {"ev": code, "uin": account, "value": ...}:
//   1005  an account signed in ("value" 1)
//   1006  an account was signed out ("value": the account that replaced it, 0 for none)
//   1007  the client ends ("uin" and "value" 0)

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <functional>

namespace music_client {

class ClientCore {
 public:
  /// Told when the account or the songs change.
  using Changed = std::function<void()>;
  /// Hands an event to every attached connection.
  using Events = std::function<void(const QJsonObject&)>;
  /// A song was handed over: it plays from its "at" second; `beside` is the opening's "beside" (may be null).
  using Opened = std::function<void(const QJsonObject& song, const QJsonValue& beside)>;
  /// What plays now: "state", "seconds", "length".
  using Playing = std::function<QJsonObject()>;
  ClientCore(Changed changed, Events events, Opened opened = {}, Playing playing = {})
      : changed_(std::move(changed)),
        events_(std::move(events)),
        opened_(std::move(opened)),
        playing_(std::move(playing)) {}

  QJsonObject Handle(const QJsonObject& request);

  qint64 account() const { return account_; }
  bool quitting() const { return quitting_; }
  /// The client ends (its window closed, or asked to): the attached connections hear it once.
  void Quit();
  const QJsonArray& songs() const { return songs_; }
  /// The song in hand; an empty record before the first.
  QJsonObject current() const { return current_ >= 0 ? songs_[current_].toObject() : QJsonObject(); }
  /// Where current() stands in songs(); -1 before the first.
  qsizetype current_index() const { return current_; }
  /// Takes up the song at `index` of songs() from its start.
  void PlaySong(qsizetype index);

 private:
  qint32 TakeSong(const QString& address, const QJsonValue& beside);
  void Tell(int code, qint64 uin, qint64 value);

  Changed changed_;
  Events events_;
  qint64 account_ = 0;
  qint64 pending_uin_ = 0;
  QString pending_key_;
  Opened opened_;
  Playing playing_;
  QJsonArray songs_;
  qsizetype current_ = -1;
  bool quitting_ = false;
};

}  // namespace music_client

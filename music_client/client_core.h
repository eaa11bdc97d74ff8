#pragma once
// What the music client answers on its local endpoint, one JSON line a request, one
// answer {"hr": result, ...} a request:
//   ping                    alive
//   attach                  the host's object is handed over
//   get  "name"             "TunoraPlayerProperty_dwZimoNumber": the account signed in (0 for none)
//   set  "name", "value"    "TunoraControlProperty_dwZimoUin", "TunoraControlProperty_strKey"
//   login                   signs in with the account and key set before
//   logout                  signs the account out
//   open "address"          a song: "skribmusic:play?uin=..&id=.." or "..&name=..&singer=..&url=.."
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
  ClientCore(Changed changed, Events events) : changed_(std::move(changed)), events_(std::move(events)) {}

  QJsonObject Handle(const QJsonObject& request);

  qint64 account() const { return account_; }
  bool quitting() const { return quitting_; }
  /// The client ends (its window closed, or asked to): the attached connections hear it once.
  void Quit();
  const QJsonArray& songs() const { return songs_; }

 private:
  qint32 TakeSong(const QString& address);
  void Tell(int code, qint64 uin, qint64 value);

  Changed changed_;
  Events events_;
  qint64 account_ = 0;
  qint64 pending_uin_ = 0;
  QString pending_key_;
  QJsonArray songs_;
  bool quitting_ = false;
};

}  // namespace music_client

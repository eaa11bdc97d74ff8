#pragma once
// What the music client answers on its local endpoint, one JSON line a request, one
// answer {"hr": result, ...} a request:
//   ping                    alive
//   attach                  the host's object is handed over
//   get  "name"             "TunoraPlayerProperty_dwZimoNumber": the account signed in (0 for none)
//   set  "name", "value"    "TunoraControlProperty_dwZimoUin", "TunoraControlProperty_strKey"
//   login                   signs in with the account and key set before
//   open "address"          a song: "skribmusic:play?uin=..&id=.." or "..&name=..&singer=..&url=.."
//   release                 the host lets go
//   songs                   the songs taken so far, as "songs": [{"name", "singer", "url", "id"}]
//   quit                    the client ends, as when its window is closed

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <functional>

namespace music_client {

class ClientCore {
 public:
  /// Told when the account or the songs change.
  using Changed = std::function<void()>;
  explicit ClientCore(Changed changed) : changed_(std::move(changed)) {}

  QJsonObject Handle(const QJsonObject& request);

  qint64 account() const { return account_; }
  bool quitting() const { return quitting_; }
  const QJsonArray& songs() const { return songs_; }

 private:
  qint32 TakeSong(const QString& address);

  Changed changed_;
  qint64 account_ = 0;
  qint64 pending_uin_ = 0;
  QString pending_key_;
  QJsonArray songs_;
  bool quitting_ = false;
};

}  // namespace music_client

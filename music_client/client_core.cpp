/*
 * Answers the endpoint's requests by their "op" and keeps the account, the songs taken and which
 * of them is in hand. Handle changes that state and runs the callbacks given at construction
 * before it returns, so events leave ahead of the answer. Signing in takes several requests: the
 * account and key are stored first, and login then uses what is stored.
 */
#include "music_client/client_core.h"

#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <utility>

namespace music_client {

namespace {

constexpr qint32 kOk = 0;
// As signed 32-bit numbers the failures are negative: 0x80070057 goes out as -2147024809.
constexpr qint32 kInvalidArg = static_cast<qint32>(0x80070057u);
constexpr qint32 kNotImpl = static_cast<qint32>(0x80004001u);
constexpr qint32 kAccessDenied = static_cast<qint32>(0x80070005u);
constexpr char kScheme[] = "skribmusic";

enum Event : int {
  kSignedIn = 1005,
  kSignedOut = 1006,
  kClosing = 1007,
};

}  // namespace

QJsonObject ClientCore::Handle(const QJsonObject& request) {
  const QString op = request.value("op").toString();
  QJsonObject answer;
  qint32 hr = kOk;
  if (op == "ping" || op == "attach" || op == "release") {
    hr = kOk;
  } else if (op == "get") {
    if (request.value("name").toString() == "TunoraPlayerProperty_dwZimoNumber") {
      answer["value"] = static_cast<qint32>(account_);
    } else {
      hr = kInvalidArg;
    }
  } else if (op == "set") {
    const QString name = request.value("name").toString();
    if (name == "TunoraControlProperty_dwZimoUin") {
      // A value that is missing or no JSON number is stored as 0, which login refuses.
      pending_uin_ = request.value("value").toInteger();
    } else if (name == "TunoraControlProperty_strKey") {
      pending_key_ = request.value("value").toString();
    } else {
      hr = kInvalidArg;
    }
  } else if (op == "login") {
    // An account signs in only with its key.
    if (pending_uin_ <= 0 || pending_key_.isEmpty()) {
      hr = kAccessDenied;
    } else {
      // With 5 signed in and 7 pending, the host hears 1006 for 5 with value 7, then 1005 for 7;
      // signing in 5 again sends 1005 alone.
      if (account_ != 0 && account_ != pending_uin_) Tell(kSignedOut, account_, pending_uin_);
      account_ = pending_uin_;
      Tell(kSignedIn, account_, 1);
      changed_();
    }
  } else if (op == "logout") {
    if (account_ != 0) {
      // The account is already 0 when the event goes out, so a listener that reads account() sees
      // nobody signed in.
      Tell(kSignedOut, std::exchange(account_, 0), 0);
      changed_();
    }
  } else if (op == "open") {
    hr = TakeSong(request.value("address").toString(), request.value("beside"));
  } else if (op == "quit") {
    Quit();
  } else if (op == "playing") {
    answer = current();
    if (playing_) {
      const QJsonObject now = playing_();
      for (auto it = now.begin(); it != now.end(); ++it) answer[it.key()] = it.value();
    }
  } else if (op == "songs") {
    answer["songs"] = songs_;
  } else {
    hr = kNotImpl;
  }
  answer["hr"] = hr;
  return answer;
}

void ClientCore::Quit() {
  if (std::exchange(quitting_, true)) return;
  Tell(kClosing, 0, 0);
}

void ClientCore::Tell(int code, qint64 uin, qint64 value) {
  if (events_) events_({{"ev", code}, {"uin", uin}, {"value", value}});
}

qint32 ClientCore::TakeSong(const QString& address, const QJsonValue& beside) {
  const QUrl url(address, QUrl::StrictMode);
  // In "skribmusic:play?id=7" the path is "play"; with "//" before it, "play" would be the host
  // and the address is refused.
  if (!url.isValid() || url.scheme() != QLatin1String(kScheme) || url.path() != "play") return kInvalidArg;
  const QUrlQuery query(url);
  QJsonObject song;
  for (const char* key : {"uin", "id", "name", "singer", "url"}) {
    if (query.hasQueryItem(key)) song[key] = query.queryItemValue(key, QUrl::FullyDecoded);
  }
  if (!song.contains("id") && !song.contains("url")) return kInvalidArg;
  songs_.append(song);
  current_ = songs_.size() - 1;
  // The second to go on from is the opening's alone: the song, taken up again from the list, plays from its start.
  QJsonObject opened = song;
  // Missing, unreadable and negative seconds all become 0.
  opened["at"] = std::max(0, query.queryItemValue("at").toInt());
  // Runs before changed_, because main places the window here while it is still hidden and shows
  // it in changed_.
  if (opened_) opened_(opened, beside);
  changed_();
  return kOk;
}

void ClientCore::PlaySong(qsizetype index) {
  if (index < 0 || index >= songs_.size()) return;
  current_ = index;
  if (opened_) opened_(songs_[index].toObject(), QJsonValue());
  changed_();
}

}  // namespace music_client

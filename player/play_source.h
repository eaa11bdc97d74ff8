#pragma once
// Which player of the user plays now. The players of one user on one machine share
// a folder with one small file that holds the token of the player that opened or
// started a piece last; a player that had claimed it hears when another takes it over.
//
//   PlaySource source(folder, [] { /* another player plays now */ });
//   source.Claim();

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <functional>

namespace player {

class PlaySource : public QObject {
 public:
  /// An empty `folder` shares with nobody. `taken` runs once for each claim that another player takes over.
  PlaySource(QString folder, std::function<void()> taken);

  /// This player plays now; the others that had claimed the source hear of it.
  void Claim();

 private:
  void Check();

  QString file_;
  QString mine_;  // this player's token
  bool claimed_ = false;
  std::function<void()> taken_;
  QFileSystemWatcher watcher_;
};

}  // namespace player

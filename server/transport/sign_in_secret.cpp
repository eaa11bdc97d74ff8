/*
 * Finds the secret's path from the database's, reads or replaces the file there, and compares a
 * given text with the secret. ReadOwnSecret turns every refusal, a missing file included, into an
 * empty text, which is what sends LoadOrMakeSecret on to write a new one. No state is kept between
 * calls.
 */
#include "server/transport/sign_in_secret.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtDebug>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

namespace server {

namespace {

constexpr int kSecretBytes = 32;
constexpr qsizetype kSecretTextBytes = 2 * kSecretBytes;
constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

// Takes lower-case digits only, as toHex() writes them.
bool IsSecretText(const QByteArray& text) {
  if (text.size() != kSecretTextBytes) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The file's text when it is ours, 0600 and a secret; empty otherwise.
QByteArray ReadOwnSecret(const QByteArray& path) {
  // A symbolic link as the last part of the path fails here. The checks below use the descriptor,
  // so they hold for the very file that is read.
  const int fd = open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return {};
  QByteArray text;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 0777) == kOwnerOnly) {
    // Room for 64 digits, the newline and one byte more: a run of 70 digits fills all 66 and fails
    // the length check.
    std::array<char, kSecretTextBytes + 2> buffer{};
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got > 0) text = QByteArray(buffer.data(), got).trimmed();
  } else {
    qWarning("server: %s is not the server user's own file readable by that user alone; making a new secret",
             path.constData());
  }
  close(fd);
  return IsSecretText(text) ? text : QByteArray();
}

}  // namespace

// Only the last suffix goes: "a.b.db" gives "a.b.secret".
QString SecretPathFor(const QString& db_path) {
  const QFileInfo db(db_path);
  return db.dir().filePath(db.completeBaseName() + QStringLiteral(".secret"));
}

QByteArray LoadOrMakeSecret(const QString& path, QString& error) {
  const QByteArray native = QFile::encodeName(path);
  QByteArray secret = ReadOwnSecret(native);
  if (!secret.isEmpty()) return secret;

  QByteArray random(kSecretBytes, '\0');
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(random.data()), kSecretBytes / 4);
  secret = random.toHex();
  // Written whole under another name with the owner's mode from the start, then put in place.
  const QByteArray temporary = native + ".new";
  // A leftover from an interrupted run would make O_EXCL fail.
  unlink(temporary.constData());
  const int fd = open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly);
  // The umask can take bits from open()'s mode, and ReadOwnSecret wants exactly 0600.
  bool ok = fd >= 0 && fchmod(fd, kOwnerOnly) == 0;
  const QByteArray line = secret + '\n';
  // Synced before the rename, so that the final name does not come to stand for unwritten data
  // after a crash.
  ok = ok && write(fd, line.constData(), static_cast<size_t>(line.size())) == line.size() && fsync(fd) == 0;
  if (fd >= 0) close(fd);
  ok = ok && rename(temporary.constData(), native.constData()) == 0;
  if (!ok) {
    unlink(temporary.constData());
    error = QStringLiteral("cannot write the sign-in secret to %1").arg(path);
    return {};
  }
  return secret;
}

bool SameSecret(const QByteArray& given, const QByteArray& secret) {
  // An empty secret matches nothing, not even an empty text.
  if (secret.isEmpty() || given.size() != secret.size()) return false;
  unsigned char differ = 0;
  for (qsizetype i = 0; i < secret.size(); ++i) differ |= static_cast<unsigned char>(given[i] ^ secret[i]);
  return differ == 0;
}

}  // namespace server

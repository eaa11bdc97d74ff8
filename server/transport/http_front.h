#pragma once
// The file port's front. The HTTP library keeps a whole request in memory before any of our code sees it, so the
// front reads each request's head first, on the library's own socket and before the library is given those bytes,
// and answers at once a request line or head that is too long, a head with too many fields, a body it cannot frame,
// and whatever its check refuses (a body too large, an upload without a session): the library never sees those.
// It also ends a connection after a request that asks so (Connection: close, or HTTP/1.0), one that does not send
// a whole head in time from its accept or stays idle between requests, and, when the connections of an address or of
// all reach their budget, the one that has waited the longest between requests or in a head or small body it is still
// sending (or refuses the new one when none waits). The bodies being
// received together have a budget too: a request whose body would go past it is answered 503.

#include <QByteArray>
#include <QHostAddress>
#include <QHttpServerResponder>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QTcpServer>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

class QHttpServerResponse;

namespace server {

/// The head of one request as the front read it.
struct RequestHead {
  QByteArray method;
  QByteArray target;                            // as sent: the path and the query
  QByteArray version;                           // "HTTP/1.1" or "HTTP/1.0"
  QList<QPair<QByteArray, QByteArray>> fields;  // names in lower case, values trimmed
  qint64 body_bytes = 0;
  uint32_t account = 0;  // the signed-in user it speaks for, as its check found (0: none)

  /// The first field of that lower-case name; empty when there is none.
  QByteArray Field(const QByteArray& name) const;
  /// The target up to its query.
  QByteArray path() const;
};

/// An answer the front gives in place of a request.
struct FrontRefusal {
  int status = 0;
  QByteArray reason;  // the status line's text: "Payload Too Large"
  QByteArray why;     // said in the JSON body
};

/// Looks at a whole, well-formed head, and names the account it speaks for when it finds one; a refusal is answered
/// and the connection closed.
using HeadCheck = std::function<std::optional<FrontRefusal>(RequestHead&)>;

/// Writes `response` through `responder`, with the fields every answer of the file port carries. An answer is held in
/// memory until its peer takes it: one whose body would take what the port's answers hold past their budget is
/// answered 503 instead.
void WriteAnswer(QHttpServerResponder&& responder, QHttpServerResponse&& response);

/// Whether an answer of `bytes` made in memory fits in that budget now: asked before a large one is made.
bool AnswerFits(QHttpServerResponder& responder, qint64 bytes);
/// The answer in place of one that does not fit.
QHttpServerResponse BusyAnswer();

/// Answers with the file at `path`, of `type`, read from the disk a piece at a time as its peer takes it: a download
/// holds no more than a piece or two of the server's memory, whatever its size and however slowly it is read. 404
/// when the file cannot be opened, 503 when the answers' budget has no room for a piece.
void StreamFile(QHttpServerResponder&& responder, const QString& path, const QByteArray& type);

/// An answer that is made off the loop and written later. Until then the front keeps its connection: not closed
/// for being idle or to make room, nor after a request that asked to close. A peer gone before the answer is ready
/// is written nothing. Loop thread only.
class HeldAnswer {
 public:
  explicit HeldAnswer(QHttpServerResponder&& responder);
  /// Gives the connection back to the front, unanswered, when Give never came.
  ~HeldAnswer();
  HeldAnswer(const HeldAnswer&) = delete;
  HeldAnswer& operator=(const HeldAnswer&) = delete;

  /// Writes the answer (once) and sends what the socket can take at once.
  void Give(QHttpServerResponse&& response);

 private:
  void Release();

  QHttpServerResponder responder_;
  QPointer<QTcpSocket> socket_;
  QPointer<QObject> gate_;
  bool given_ = false;
};

class HttpFront : public QTcpServer {
 public:
  static constexpr qsizetype kMaxRequestLineBytes = 8 * 1024;
  static constexpr qsizetype kMaxHeadBytes = 32 * 1024;
  static constexpr int kMaxFields = 100;
  static constexpr int kMaxConnections = 256;
  /// What one peer address may hold of them; every local program shares 127.0.0.1.
  static constexpr int kMaxConnectionsPerAddress = 128;
  /// A new connection must send its whole head within this time, a head begun later too, and a body must bring
  /// `kBodyProgressBytes` more (or its end) within it, again and again.
  static constexpr int kHeadDeadlineMs = 10000;
  /// What a body must bring each `kHeadDeadlineMs`: a peer that trickles a byte now and then holds no place.
  static constexpr qint64 kBodyProgressBytes = 64 * 1024;
  /// A whole body is due within `kHeadDeadlineMs` of its head and a second more for each this many bytes of it: a peer
  /// that brings just enough now and then holds its place no longer than a slow client would.
  static constexpr qint64 kBodyBytesASecond = 256 * 1024;
  /// A connection between requests is closed after this time.
  static constexpr int kIdleMs = 60000;
  /// The bodies of the requests being received, together, and those of one account (the uploads of one session's
  /// user; requests that speak for nobody count as one account): one account cannot keep the others' out.
  static constexpr qint64 kBodiesInFlightBytes = 64 * 1024 * 1024;
  static constexpr qint64 kBodiesOfAccountBytes = 32 * 1024 * 1024;
  /// What the answers not yet taken by their peers hold, together.
  static constexpr qint64 kAnswersHeldBytes = 32 * 1024 * 1024;
  /// What a file's answer reads from the disk at a time.
  static constexpr qint64 kStreamPieceBytes = 64 * 1024;

  explicit HttpFront(HeadCheck check, QObject* parent = nullptr);
  int open_connections() const { return open_; }
  qint64 bodies_in_flight() const { return bodies_in_flight_; }

  /// For the connections' gates: a body of `bytes` of `account` begins to come (false when it does not fit), or has
  /// come.
  bool TakeBody(uint32_t account, qint64 bytes);
  void GiveBody(uint32_t account, qint64 bytes);
  /// What the answers of the open connections hold, not taken by their peers yet.
  qint64 answers_held() const;
  /// Whether an answer of `bytes` more fits in their budget.
  bool AnswerRoom(qint64 bytes) const { return answers_held() + bytes <= kAnswersHeldBytes; }

 protected:
  void incomingConnection(qintptr handle) override;

 private:
  /// Makes room for a connection from `address`: closes the one of that address (or, when all are full, of any)
  /// that has waited the longest, idle or slow to send its head or small body; false when it is still full.
  bool MakeRoom(const QHostAddress& address);

  HeadCheck check_;
  int open_ = 0;
  qint64 bodies_in_flight_ = 0;
  std::map<uint32_t, qint64> bodies_of_;  // by account, while some of its bodies come
  QList<QPointer<QObject>> gates_;        // of the open connections, in the order they came
};

}  // namespace server

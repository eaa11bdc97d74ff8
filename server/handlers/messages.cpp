// Messages themselves: publishing (the usual form, private messages and shares), deleting, and their contents by
// id as TLV lists. A publish body is a sequence number, a TLV count and the TLVs; every number is big-endian.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/handlers/publishing.h"
#include "server/handlers/service_config.h"
#include "server/handlers/short_links.h"
#include "server/store/database.h"
#include "server/store/file_addresses.h"
#include "server/store/message_tables.h"
#include "server/store/microblog_tables.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"
#include "server/transport/sub_header.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QtDebug>

#include <limits>

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace server {

namespace {

constexpr uint16_t kPublishSub = 0xf7a0;
constexpr uint16_t kPublishPrivateSub = 0x229;
constexpr uint16_t kPublishShareSub = 0x10c4;
constexpr uint16_t kDeleteSub = 0xf7a3;
constexpr uint16_t kContentsSub = 0xf102;

constexpr uint8_t kResultVerify = 0x68;
constexpr uint8_t kResultVerifyAgain = 0x69;
// A rebroadcast or comment of a message its author deleted: the client says that the original is gone.
constexpr uint8_t kResultOriginalDeleted = 11;

enum Tlv : uint16_t {
  kTlvHead = 1,
  kTlvPublishHead = 2,
  kTlvOwnHead = 3,
  kTlvRelation = 10,
  kTlvSignature = 11,
  kTlvCounts = 15,
  kTlvSource = 102,
  kTlvPraises = 21,
  kTlvText = 20001,
  kTlvPictures = 20005,
  kTlvVideos = 20007,
  kTlvMusic = 20008,
};
constexpr uint16_t kNestedPraiseCount = 7;
constexpr uint16_t kPictureDetailsSize = 6 * 4 + 2 * 2;
constexpr int kMaxTextBytes = 0xFFFF;
constexpr int kMaxContents = 100;
constexpr uint8_t kStatusDeletedByAuthor = 3;  // the head status of a message its author deleted

struct Published {
  NewMessage message;
  std::vector<std::pair<uint16_t, QByteArray>> media;  // kind, reply-form item
  bool has_head = false;
  bool has_relation = false;
  bool text_unreadable = false;    // the text's bytes are not UTF-8
  std::optional<uint16_t> twice;   // a TLV the message may carry once, met again
  std::optional<uint32_t> client;  // the publishing client, when it said
  QString describe;                // what the client calls itself
  bool describe_too_long = false;  // it would not fit in the source line of the answers
};

// Bytes of the source value that the server neither reads nor sends back filled.
constexpr qsizetype kSourceReserved = 12;
constexpr char kSourceBreak = 0x09, kSourceLinkStart = 0x0A;
// The source line of an answer is a short string: the description, the break and the link start.
constexpr qsizetype kMaxDescribeBytes = 255 - 2;

// The names of the clients that publish; what a client says of itself goes first.
QString ClientName(uint32_t client) { return client == 1 ? QStringLiteral("Zimo") : QString(); }

bool Malformed(RequestContext& request, ByteWriter& reply, const char* what) {
  LogBadRequest("messages: unreadable %s request from %u at byte %lld", what, request.uin,
                static_cast<long long>(request.body.position()));
  reply.WriteU8(kResultMalformed);
  return true;
}

bool ReadBuffer16(ByteReader& in, QByteArray& out) {
  uint16_t length = 0;
  return in.ReadU16(length) && in.ReadBytes(length, out);
}

// Reply-form items of a media TLV: pictures gain their (empty) details, videos and music keep their form.
bool ReadMedia(uint16_t kind, const QByteArray& value, Published& out) {
  ByteReader in(value);
  uint8_t count = 0;
  if (!in.ReadU8(count)) return false;
  for (uint8_t i = 0; i < count; ++i) {
    ByteWriter item;
    if (kind == kTlvPictures) {
      QString url, url_ex;
      if (!in.ReadString16(url) || !in.ReadString16(url_ex)) return false;
      item.WriteString16(StoredAddress(url));
      item.WriteU16(kPictureDetailsSize);
      item.WriteZeros(kPictureDetailsSize);
    } else {
      const int numbers = kind == kTlvVideos ? 1 : 3;
      const qsizetype start = in.position();
      if (!in.Skip(4 * numbers)) return false;
      for (int s = 0; s < 5; ++s) {
        QString text;
        if (!in.ReadString16(text)) return false;
      }
      item.WriteBytes(QByteArrayView(value).sliced(start, in.position() - start));
    }
    out.media.emplace_back(kind, item.bytes());
  }
  return in.AtEnd();
}

// A stored picture item as a reply gives it: its address on the file port of the run. An item that does not read
// goes out as it is.
QByteArray ServedPicture(const QByteArray& item, uint16_t file_port) {
  ByteReader in(item);
  QString url;
  if (!in.ReadString16(url)) return item;
  ByteWriter out;
  out.WriteString16(ServedAddress(url, file_port));
  out.WriteBytes(in.ReadRest());
  return out.bytes();
}

// A stored music item as a reply gives it: the address of a piece on the file port of the run. An item that does
// not read goes out as it is.
QByteArray ServedMusic(const QByteArray& item, uint16_t file_port) {
  ByteReader in(item);
  uint32_t id = 0, source = 0, reserved = 0;
  QString url;
  if (!in.ReadU32(id) || !in.ReadU32(source) || !in.ReadU32(reserved) || !in.ReadString16(url)) return item;
  ByteWriter out;
  out.WriteU32(id);
  out.WriteU32(source);
  out.WriteU32(reserved);
  out.WriteString16(ServedAddress(url, file_port));
  out.WriteBytes(in.ReadRest());
  return out.bytes();
}

// The TLVs of a publish body; false when the list is malformed.
bool ReadMessage(ByteReader& in, Published& out) {
  static const std::set<uint16_t> kOnce = {kTlvPublishHead, kTlvRelation, kTlvText, kTlvSource,
                                           kTlvPictures,    kTlvVideos,   kTlvMusic};
  std::set<uint16_t> seen;
  uint16_t count = 0;
  if (!in.ReadU16(count)) return false;
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t type = 0, length = 0;
    QByteArray value;
    if (!in.ReadU16(type) || !in.ReadU16(length) || !in.ReadBytes(length, value)) return false;
    ByteReader v(value);
    // Each TLV the server reads comes once: of two, one would be dropped while the publish answered success.
    if (!seen.insert(type).second && kOnce.contains(type) && !out.twice) out.twice = type;
    switch (type) {
      case kTlvPublishHead: {
        uint8_t from = 0, access = 0;
        if (!v.ReadU8(out.message.type) || !v.ReadU8(out.message.content_type) || !v.ReadU8(from) || !v.ReadU8(access))
          return false;
        out.has_head = true;
        break;
      }
      case kTlvRelation: {
        uint32_t root_uin = 0, parent_uin = 0;
        if (!v.ReadU64(out.message.root_id) || !v.ReadU32(root_uin) || !v.ReadU64(out.message.parent_id) ||
            !v.ReadU32(parent_uin))
          return false;
        // A private message names its receiver as the parent's sender.
        out.message.receiver_uin = parent_uin;
        out.has_relation = true;
        break;
      }
      case kTlvText:
        // A text is stored as it came or not at all: bytes that are not UTF-8 refuse the publish.
        if (!DecodeUtf8(value, out.message.text)) out.text_unreadable = true;
        break;
      case kTlvSource: {
        uint32_t client = 0;
        uint8_t length = 0;
        QByteArray reserved, describe;
        if (!v.ReadU32(client) || !v.ReadBytes(kSourceReserved, reserved) || !v.ReadU8(length) ||
            !v.ReadBytes(length, describe))
          return false;
        out.client = client;
        if (!DecodeUtf8(describe, out.describe)) out.text_unreadable = true;
        out.describe_too_long = describe.size() > kMaxDescribeBytes;
        break;
      }
      case kTlvPictures:
      case kTlvVideos:
      case kTlvMusic:
        if (!ReadMedia(type, value, out)) return false;
        break;
      default:
        break;  // origin, place and tree details are the client's own
    }
  }
  return true;
}

// Whether the message's answer can carry it whole: each kind of media in one TLV of at most 255 items and 65535 bytes,
// its picture addresses given whole on any port. A message that could not be given back whole is not kept.
bool FitsItsAnswer(const Published& p) {
  constexpr uint16_t kLongestPort = 65535;
  for (uint16_t kind : {kTlvPictures, kTlvVideos, kTlvMusic}) {
    qsizetype bytes = 1;  // the count
    int items = 0;
    for (const auto& [item_kind, item] : p.media) {
      if (item_kind != kind) continue;
      ++items;
      bytes += item.size();
      if (kind != kTlvPictures) continue;
      ByteReader in(item);
      QString stored;
      if (!in.ReadString16(stored)) return false;
      const qsizetype served = ServedAddress(stored, kLongestPort).toUtf8().size();
      if (served > kMaxTextBytes) return false;
      bytes += served - stored.toUtf8().size();
    }
    if (items > std::numeric_limits<uint8_t>::max() || bytes > kMaxTextBytes) return false;
  }
  return true;
}

// Whether a message of `type` answers another one, which its root and parent name.
bool AnswersAMessage(uint8_t type) { return type == kMessageRebroadcast || IsComment(type); }

// Why a message that answers another cannot be placed under what its relation names: nothing (0), a message the
// sender may not read, or one that is gone. Null when both root and parent are messages the sender may read.
std::optional<std::pair<uint8_t, QString>> UnplacedAnswer(RequestContext& request, const Published& p) {
  if (!p.has_relation || p.message.root_id == 0 || p.message.parent_id == 0)
    return std::pair{kResultRefused, QStringLiteral("A rebroadcast or comment must name the message it answers.")};
  for (uint64_t id : {p.message.root_id, p.message.parent_id}) {
    if (MayRead(request.db, request.uin, id)) continue;
    Statement gone = request.db.Prepare("SELECT 1 FROM deleted_messages WHERE id = ?1");
    gone.Bind(1, static_cast<int64_t>(id));
    if (gone.Step()) return std::pair{kResultOriginalDeleted, QStringLiteral("The message it answers was deleted.")};
    return std::pair{kResultRefused, QStringLiteral("The message it answers is unknown.")};
  }
  return std::nullopt;
}

// Null when the account need not verify or sent the right answer; else the result to answer with, and the challenge.
uint8_t VerificationFor(RequestContext& request, bool verified, const QByteArray& answer, QByteArray& challenge) {
  Statement query = request.db.Prepare("SELECT challenge FROM publish_checks WHERE uin = ?1");
  query.Bind(1, request.uin);
  if (!query.Step()) return 0;
  challenge = query.ColumnBlob(0);
  if (!verified) return kResultVerify;
  if (answer != challenge) return kResultVerifyAgain;
  Statement done = request.db.Prepare("DELETE FROM publish_checks WHERE uin = ?1");
  done.Bind(1, request.uin);
  done.Run();
  return 0;
}

bool StoreMessage(RequestContext& request, Published& p, uint64_t& id) {
  Transaction tx(request.db);
  if (!ShortenWebAddresses(request.db, p.message.text)) return false;
  id = AddMessage(request.db, p.message);
  if (id == 0) return false;
  int position = 0;
  for (const auto& [kind, item] : p.media) {
    Statement insert =
        request.db.Prepare("INSERT INTO message_media (message_id, kind, position, item) VALUES (?1, ?2, ?3, ?4)");
    insert.Bind(1, static_cast<int64_t>(id)).Bind(2, kind).Bind(3, position++).Bind(4, item);
    if (!insert.Run()) return false;
  }
  if (p.client) {
    const QString describe = p.describe.isEmpty() ? ClientName(*p.client) : p.describe;
    if (!describe.isEmpty()) {
      Statement source =
          request.db.Prepare("INSERT INTO message_sources (message_id, client, describe) VALUES (?1, ?2, ?3)");
      source.Bind(1, static_cast<int64_t>(id)).Bind(2, *p.client).Bind(3, describe);
      if (!source.Run()) return false;
    }
  }
  // "@account" in the text mentions that account when the server knows it. The sender's own name (a comment
  // that quotes the sender's own rebroadcast, say) mentions nobody: nobody is told of their own words.
  static const QRegularExpression kMention(QStringLiteral("@([A-Za-z0-9_\\-]+)"));
  for (auto it = kMention.globalMatch(p.message.text); it.hasNext();) {
    Statement insert = request.db.Prepare(
        "INSERT OR IGNORE INTO mentions (message_id, uin) SELECT ?1, uin FROM accounts WHERE account_id = ?2 "
        "AND uin != ?3");
    insert.Bind(1, static_cast<int64_t>(id)).Bind(2, it.next().captured(1)).Bind(3, p.message.sender_uin);
    if (!insert.Run()) return false;
  }
  return tx.Commit();
}

}  // namespace

Verdict PublishMessage(RequestContext& request, ByteReader& in, std::optional<bool> private_form) {
  Verdict v;
  Published p;
  if (!in.ReadU32(v.seq) || !ReadMessage(in, p) || !in.AtEnd() || !p.has_head) {
    v.result = kResultMalformed;
    return v;
  }
  p.message.sender_uin = request.uin;
  p.message.time = static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch());
  const bool is_private = p.message.type == kMessagePrivate;
  v.result = kResultRefused;
  if (private_form && is_private != *private_form) {
    v.why = QStringLiteral("Private messages go by their own command.");
    return v;
  }
  if (is_private && !AccountExists(request.db, p.message.receiver_uin)) {
    v.why = QStringLiteral("The receiver is unknown.");
    return v;
  }
  if (!is_private) p.message.receiver_uin = 0;
  if (p.twice) {
    v.why = QStringLiteral("The message carries more than one TLV of type %1.").arg(*p.twice);
    return v;
  }
  if (p.text_unreadable) {
    v.why = QStringLiteral("The text is not valid UTF-8.");
    return v;
  }
  if (p.describe_too_long) {
    v.why = QStringLiteral("The source description is longer than 253 bytes.");
    return v;
  }
  // A rebroadcast passes its message on and may say nothing of its own; every other kind must say something.
  if (p.message.text.isEmpty() && p.media.empty() && p.message.type != kMessageRebroadcast) {
    v.why = QStringLiteral("An empty message cannot be published.");
    return v;
  }
  if (AnswersAMessage(p.message.type)) {
    if (const auto unplaced = UnplacedAnswer(request, p)) {
      v.result = unplaced->first;
      v.why = unplaced->second;
      return v;
    }
  }
  if (!FitsItsAnswer(p)) {
    v.why = QStringLiteral("The message holds more pictures, videos or music than one message can carry.");
    return v;
  }
  if (!StoreMessage(request, p, v.id)) {
    v.result = kResultStoreFailed;
    v.why = QStringLiteral("The message could not be stored.");
    return v;
  }
  v.result = kResultOk;
  v.time = p.message.time;
  return v;
}

uint8_t CheckVerification(RequestContext& request, bool verified, const QByteArray& answer, QByteArray& challenge) {
  return VerificationFor(request, verified, answer, challenge);
}

namespace {

void HandlePublish(RequestContext& request, ByteWriter& reply) {
  const uint16_t sub = request.header.sub_command;
  ByteReader& in = request.body;
  uint8_t verified = 0;
  QByteArray sign, answer, ext;
  uint32_t reserved = 0;
  if (sub == kPublishSub && (!in.ReadU8(verified) || !ReadBuffer16(in, sign) || !ReadBuffer16(in, answer) ||
                             !in.ReadU32(reserved) || !ReadBuffer16(in, ext))) {
    Malformed(request, reply, "publish");
    return;
  }
  // The usual form answers its result first, the others their sequence number first.
  const auto answer_head = [&](uint8_t result, uint32_t seq) {
    if (sub == kPublishSub) {
      reply.WriteU8(result);
      reply.WriteU32(seq);
    } else {
      reply.WriteU32(seq);
      reply.WriteU8(result);
    }
  };
  QByteArray challenge;
  if (const uint8_t check = sub == kPublishSub ? VerificationFor(request, verified != 0, answer, challenge) : 0) {
    uint32_t seq = 0;
    ByteReader(in.Peek(4)).ReadU32(seq);
    answer_head(check, seq);
    reply.WriteU16(static_cast<uint16_t>(challenge.size()));
    reply.WriteBytes(challenge);
    return;
  }
  const Verdict v = PublishMessage(request, in, sub == kPublishPrivateSub);
  if (v.result == kResultMalformed) {
    Malformed(request, reply, "publish");
    return;
  }
  answer_head(v.result, v.seq);
  if (v.result != kResultOk) {
    reply.WriteString8(v.why);
    return;
  }
  reply.WriteU32(0);  // update sequence
  reply.WriteU64(v.id);
  reply.WriteU32(v.time);
}

// Refusals asked for by a test keep the publish replies' forms, so that the result reaches the sender: the usual
// form leads with the result, the others with the request's sequence number.
constexpr char kRefusedText[] = "The server refused the message.";
constexpr char kVerifyText[] = "Confirm that you wrote this message yourself.";

void RefusePublish(ByteReader& in, uint8_t result, ByteWriter& reply) {
  uint8_t verified = 0;
  uint32_t reserved = 0, seq = 0;
  QByteArray skipped;
  if (in.ReadU8(verified) && ReadBuffer16(in, skipped) && ReadBuffer16(in, skipped) && in.ReadU32(reserved) &&
      ReadBuffer16(in, skipped)) {
    in.ReadU32(seq);
  }
  reply.WriteU8(result);
  reply.WriteU32(seq);
  if (result == kResultOk) return;
  if (result == kResultVerify || result == kResultVerifyAgain) {
    const QByteArray challenge(kVerifyText);
    reply.WriteU16(static_cast<uint16_t>(challenge.size()));
    reply.WriteBytes(challenge);
    return;
  }
  reply.WriteString8(QString::fromLatin1(kRefusedText));
}

void RefuseSeqFirst(ByteReader& in, uint8_t result, ByteWriter& reply) {
  uint32_t seq = 0;
  in.ReadU32(seq);
  reply.WriteU32(seq);
  reply.WriteU8(result);
  if (result != kResultOk) reply.WriteString8(QString::fromLatin1(kRefusedText));
}

void HandleDelete(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  uint8_t verified = 0;
  QByteArray sign, answer, ext;
  uint32_t reserved = 0;
  uint64_t id = 0;
  if (!in.ReadU8(verified) || !ReadBuffer16(in, sign) || !ReadBuffer16(in, answer) || !in.ReadU32(reserved) ||
      !ReadBuffer16(in, ext) || !in.ReadU64(id) || !in.AtEnd()) {
    Malformed(request, reply, "delete");
    return;
  }
  QByteArray challenge;
  if (const uint8_t check = VerificationFor(request, verified != 0, answer, challenge)) {
    reply.WriteU8(check);
    reply.WriteU16(static_cast<uint16_t>(challenge.size()));
    reply.WriteBytes(challenge);
    return;
  }
  // A private message may also go from its receiver's box.
  Statement owner = request.db.Prepare("SELECT sender_uin, type, receiver_uin FROM messages WHERE id = ?1");
  owner.Bind(1, static_cast<int64_t>(id));
  const bool found = owner.Step();
  const bool mine = found && static_cast<uint32_t>(owner.ColumnInt(0)) == request.uin;
  const bool received =
      found && owner.ColumnInt(1) == kMessagePrivate && static_cast<uint32_t>(owner.ColumnInt(2)) == request.uin;
  if (!mine && !received) {
    reply.WriteU8(kResultRefused);
    reply.WriteString8(QStringLiteral("No such message of yours."));
    return;
  }
  reply.WriteU8(RemoveMessage(request.db, id) ? kResultOk : kResultStoreFailed);
}

QByteArray SignatureOf(uint64_t id, uint32_t sender) {
  QByteArray seed = QByteArray::number(static_cast<qulonglong>(id)) + ':' + QByteArray::number(sender);
  return QCryptographicHash::hash(seed, QCryptographicHash::Sha1).left(8);
}

class TlvList {
 public:
  explicit TlvList(const QSet<uint16_t>& wanted) : wanted_(wanted) {}
  bool Wants(uint16_t type) const { return wanted_.isEmpty() || wanted_.contains(type); }
  void Add(uint16_t type, const ByteWriter& value) {
    if (Wants(type)) Put(type, value);
  }
  /// A message's head goes in either form when either is asked: the asker cannot know which messages are its own.
  void AddHead(uint16_t type, const ByteWriter& value) {
    if (Wants(kTlvHead) || Wants(kTlvOwnHead)) Put(type, value);
  }
  void WriteTo(ByteWriter& reply) const {
    reply.WriteU16(count_);
    reply.WriteBytes(out_.bytes());
  }

 private:
  void Put(uint16_t type, const ByteWriter& value) {
    if (value.size() > kMaxTextBytes) return;
    out_.WriteU16(type);
    out_.WriteU16(static_cast<uint16_t>(value.size()));
    out_.WriteBytes(value.bytes());
    ++count_;
  }

  const QSet<uint16_t>& wanted_;
  ByteWriter out_;
  uint16_t count_ = 0;
};

int64_t CountOf(Database& db, const char* sql, uint64_t id) {
  Statement query = db.Prepare(sql);
  query.Bind(1, static_cast<int64_t>(id));
  return query.Step() ? query.ColumnInt(0) : 0;
}

// A deleted message's head alone, with the status that says so, for those who quote it; false when nothing is left.
bool WriteDeletedHead(RequestContext& request, uint64_t id, const QSet<uint16_t>& wanted, ByteWriter& reply) {
  Statement gone = request.db.Prepare("SELECT sender_uin, time, type FROM deleted_messages WHERE id = ?1");
  gone.Bind(1, static_cast<int64_t>(id));
  if (!gone.Step()) return false;
  const auto sender = static_cast<uint32_t>(gone.ColumnInt(0));
  const bool own = sender == request.uin;
  TlvList tlvs(wanted);
  ByteWriter head;
  head.WriteU64(id);
  head.WriteU32(static_cast<uint32_t>(gone.ColumnInt(1)));
  if (!own) head.WriteU32(sender);
  head.WriteU8(kStatusDeletedByAuthor);
  head.WriteU8(static_cast<uint8_t>(gone.ColumnInt(2)));
  head.WriteU8(0);  // content
  head.WriteU8(0);  // origin
  head.WriteU8(0);  // access level
  tlvs.AddHead(own ? kTlvOwnHead : kTlvHead, head);
  ByteWriter signature;
  signature.WriteBytes(SignatureOf(id, sender));
  tlvs.Add(kTlvSignature, signature);
  tlvs.WriteTo(reply);
  return true;
}

// One message's TLVs, or false when the asker may not see it.
bool WriteContents(RequestContext& request, uint64_t id, const QSet<uint16_t>& wanted, ByteWriter& reply) {
  // A quoted message that is gone still names its author.
  Statement row = request.db.Prepare(
      "SELECT m.sender_uin, m.time, m.type, m.content_type, m.text, m.root_id, m.parent_id, m.receiver_uin, "
      "COALESCE(r.sender_uin, dr.sender_uin, 0), COALESCE(p.sender_uin, dp.sender_uin, 0) FROM messages m "
      "LEFT JOIN messages r ON r.id = m.root_id LEFT JOIN deleted_messages dr ON dr.id = m.root_id "
      "LEFT JOIN messages p ON p.id = m.parent_id LEFT JOIN deleted_messages dp ON dp.id = m.parent_id "
      "WHERE m.id = ?1");
  row.Bind(1, static_cast<int64_t>(id));
  if (!row.Step()) return WriteDeletedHead(request, id, wanted, reply);
  const auto sender = static_cast<uint32_t>(row.ColumnInt(0));
  const auto type = static_cast<uint8_t>(row.ColumnInt(2));
  const auto receiver = static_cast<uint32_t>(row.ColumnInt(7));
  if (type == kMessagePrivate && sender != request.uin && receiver != request.uin) return false;
  TlvList tlvs(wanted);
  const bool own = sender == request.uin;
  ByteWriter head;
  head.WriteU64(id);
  head.WriteU32(static_cast<uint32_t>(row.ColumnInt(1)));
  if (!own) head.WriteU32(sender);
  head.WriteU8(0);  // status
  head.WriteU8(type);
  head.WriteU8(static_cast<uint8_t>(row.ColumnInt(3)));
  head.WriteU8(0);  // origin
  head.WriteU8(0);  // access level
  tlvs.AddHead(own ? kTlvOwnHead : kTlvHead, head);
  // A private message names its receiver as the parent's sender, as its publish did.
  const bool is_private = type == kMessagePrivate;
  if (is_private || row.ColumnInt(5) != 0 || row.ColumnInt(6) != 0) {
    ByteWriter relation;
    relation.WriteU64(static_cast<uint64_t>(row.ColumnInt(5)));
    relation.WriteU32(static_cast<uint32_t>(row.ColumnInt(8)));
    relation.WriteU64(static_cast<uint64_t>(row.ColumnInt(6)));
    relation.WriteU32(is_private ? receiver : static_cast<uint32_t>(row.ColumnInt(9)));
    tlvs.Add(kTlvRelation, relation);
  }
  ByteWriter signature;
  signature.WriteBytes(SignatureOf(id, sender));
  tlvs.Add(kTlvSignature, signature);
  ByteWriter counts;
  counts.WriteU32(
      static_cast<uint32_t>(CountOf(request.db, "SELECT COUNT(*) FROM messages WHERE root_id = ?1 AND type = 2", id)));
  counts.WriteU32(static_cast<uint32_t>(
      CountOf(request.db, "SELECT COUNT(*) FROM messages WHERE parent_id = ?1 AND type IN (4, 7)", id)));
  tlvs.Add(kTlvCounts, counts);
  ByteWriter praises;
  praises.WriteU16(1);
  praises.WriteU16(kNestedPraiseCount);
  praises.WriteU16(4);
  praises.WriteU32(
      static_cast<uint32_t>(CountOf(request.db, "SELECT COUNT(*) FROM praises WHERE message_id = ?1", id)));
  tlvs.Add(kTlvPraises, praises);
  // The source line: the client's name, and no link to follow.
  Statement source = request.db.Prepare("SELECT client, describe FROM message_sources WHERE message_id = ?1");
  source.Bind(1, static_cast<int64_t>(id));
  if (source.Step()) {
    QByteArray line = source.ColumnText(1).toUtf8().left(kMaxDescribeBytes);
    line.append(kSourceBreak).append(kSourceLinkStart);
    ByteWriter value;
    value.WriteU32(static_cast<uint32_t>(source.ColumnInt(0)));
    value.WriteBytes(QByteArray(kSourceReserved, '\0'));
    value.WriteU8(static_cast<uint8_t>(line.size()));
    value.WriteBytes(line);
    tlvs.Add(kTlvSource, value);
  }
  ByteWriter text;
  text.WriteBytes(row.ColumnText(4).toUtf8());
  tlvs.Add(kTlvText, text);
  for (uint16_t kind : {kTlvPictures, kTlvVideos, kTlvMusic}) {
    if (!tlvs.Wants(kind)) continue;
    Statement media =
        request.db.Prepare("SELECT item FROM message_media WHERE message_id = ?1 AND kind = ?2 ORDER BY position");
    media.Bind(1, static_cast<int64_t>(id)).Bind(2, kind);
    ByteWriter items;
    uint8_t n = 0;
    while (media.Step()) {
      const QByteArray item = media.ColumnBlob(0);
      items.WriteBytes(kind == kTlvPictures ? ServedPicture(item, request.config.file_port)
                       : kind == kTlvMusic  ? ServedMusic(item, request.config.file_port)
                                            : item);
      ++n;
    }
    if (n == 0) continue;
    ByteWriter value;
    value.WriteU8(n);
    value.WriteBytes(items.bytes());
    tlvs.Add(kind, value);
  }
  tlvs.WriteTo(reply);
  return true;
}

void HandleContents(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  uint16_t ext = 0, count = 0, field_count = 0;
  std::vector<uint64_t> ids;
  QSet<uint16_t> wanted;
  bool ok = in.ReadU16(ext) && in.ReadU16(count);
  for (uint16_t i = 0; ok && i < count; ++i) {
    uint64_t id = 0;
    QByteArray signature;
    ok = in.ReadU64(id) && ReadBuffer16(in, signature);
    ids.push_back(id);
  }
  ok = ok && in.ReadU16(field_count);
  for (uint16_t i = 0; ok && i < field_count; ++i) {
    uint16_t type = 0;
    ok = in.ReadU16(type);
    wanted.insert(type);
  }
  if (!ok || !in.AtEnd()) {
    Malformed(request, reply, "contents");
    return;
  }
  if (ids.size() > kMaxContents) {
    reply.WriteU8(kResultRefused);
    reply.WriteString8(QStringLiteral("Too many messages at once."));
    return;
  }
  ByteWriter messages;
  uint16_t found = 0;
  for (uint64_t id : ids)
    if (WriteContents(request, id, wanted, messages)) ++found;
  reply.WriteU8(kResultOk);
  reply.WriteU16(found);
  reply.WriteBytes(messages.bytes());
}

const HandlerRegistrar kPublish(kMicroblogCommand, kPublishSub, HandlePublish);
const HandlerRegistrar kPublishPrivate(kMicroblogCommand, kPublishPrivateSub, HandlePublish);
const HandlerRegistrar kPublishShare(kMicroblogCommand, kPublishShareSub, HandlePublish);
const RefusalRegistrar kPublishRefusal(kMicroblogCommand, kPublishSub, RefusePublish);
const RefusalRegistrar kPublishPrivateRefusal(kMicroblogCommand, kPublishPrivateSub, RefuseSeqFirst);
const RefusalRegistrar kPublishShareRefusal(kMicroblogCommand, kPublishShareSub, RefuseSeqFirst);
const HandlerRegistrar kDelete(kMicroblogCommand, kDeleteSub, HandleDelete);
const HandlerRegistrar kContents(kMicroblogCommand, kContentsSub, HandleContents);

}  // namespace

}  // namespace server

// The file port's pictures against another process of the machine with a valid cookie: many clients fetch a
// picture's size while large pictures are uploaded and the server writes the counts of its gets. The command port
// answers all the while; an upload the server is keeping when it is stopped is still answered and kept, and those
// still waiting are refused.

#include "attack_peer.h"
#include "platform/imaging/cx_image.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace attack {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint8_t kResultOk = 0;
constexpr uint16_t kSessionKeysSub = 0x0008;
constexpr uint16_t kCountsSub = 0x0011;
constexpr int kFetchers = 32;
// A command's answer while the pictures are fetched and made; the sanitizers make every command several times
// slower, where a loop held by one picture answered nothing for a second.
#ifdef SKRIB_TEST_ADDRESS_SANITIZER
constexpr double kCommandBoundMs = 1000.0;
#else
constexpr double kCommandBoundMs = 100.0;
#endif

// Whether the commands timed beside the fetchers were answered within the bound. A loop held by a picture holds
// most of them back; a machine under load delays a few by its scheduler alone, so the short form bounds all but the
// slowest twentieth, and the long form, run on a machine given to it, bounds every one.
void ExpectCommandsWithinBound(const std::vector<double>& sorted) {
  const size_t bounded = LongForm() ? sorted.size() - 1 : sorted.size() * 19 / 20;
  EXPECT_LT(sorted[bounded], kCommandBoundMs) << "the " << bounded + 1 << " fastest of " << sorted.size();
}

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A JPEG of `width` x `height` whose pixels vary, so that decoding and scaling it cost what a photograph's do.
Bytes Jpeg(DWORD width, DWORD height) {
  CxImage picture;
  const DWORD row = (width * 3 + 3) / 4 * 4;
  std::vector<BYTE> bits(static_cast<size_t>(row) * height);
  for (DWORD y = 0; y < height; ++y) {
    BYTE* line = bits.data() + static_cast<size_t>(row) * y;
    for (DWORD x = 0; x < width; ++x) {
      line[x * 3] = static_cast<BYTE>((x ^ y) >> 3);
      line[x * 3 + 1] = static_cast<BYTE>(y >> 4);
      line[x * 3 + 2] = static_cast<BYTE>((x * 3 + y) >> 5);
    }
  }
  std::vector<BYTE> out;
  if (!picture.SetBits(width, height, bits) || !picture.Encode(&out, kCxFormatJpg)) return {};
  return Bytes(out.begin(), out.end());
}

// The Cookie field of a new session of `uin`, from the session keys its signed-in connection gets.
Bytes SessionCookie(RawConnection& owner, uint32_t uin) {
  owner.Request(kHostUserCommand, uin, RequestHeader(kSessionKeysSub));
  const std::optional<cs::Frame> reply = owner.NextReply();
  if (!reply || ReplyResult(*reply, kSessionKeysSub) != kResultOk) return {};
  const Bytes body(reply->body.begin(), reply->body.end());
  size_t at = kReplyHeaderBytes + 1;
  auto text16 = [&] {
    if (at + 2 > body.size()) return Bytes();
    const size_t length = static_cast<uint8_t>(body[at]) << 8 | static_cast<uint8_t>(body[at + 1]);
    Bytes text = body.substr(at + 2, length);
    at += 2 + length;
    return text;
  };
  const Bytes signature = text16();
  const Bytes web_key = text16();
  Bytes hex;
  for (const char c : signature) {
    static constexpr char kDigits[] = "0123456789abcdef";
    hex += kDigits[static_cast<uint8_t>(c) >> 4];
    hex += kDigits[static_cast<uint8_t>(c) & 0xf];
  }
  return "clientuin=" + std::to_string(uin) + "; clientkey=" + hex + "; skey=" + web_key + ";";
}

struct HttpAnswer {
  int status = 0;
  Bytes body;
};

// Sends one request on a kept-alive connection and reads its whole answer; none when the connection broke first.
std::optional<HttpAnswer> Exchange(RawConnection& http, const Bytes& request, int timeout_ms = kWaitMs) {
  http.ClearReceived();
  if (!http.Write(request, timeout_ms)) return std::nullopt;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  // What came with the end of the stream may still be the whole answer.
  for (bool open = true;; open = http.ReadSome(static_cast<int>(std::max(1.0, -MsSince(deadline))))) {
    const Bytes& in = http.received();
    const size_t head_end = in.find("\r\n\r\n");
    if (head_end != Bytes::npos) {
      const size_t field = in.find("Content-Length: ");
      const size_t length = field < head_end ? std::stoul(in.substr(field + 16)) : 0;
      if (in.size() >= head_end + 4 + length && in.size() > 12) {
        return HttpAnswer{std::stoi(in.substr(9, 3)), in.substr(head_end + 4, length)};
      }
    }
    if (!open || Clock::now() >= deadline) break;
  }
  return std::nullopt;
}

// `close`: the request asks the server to close the connection once it has answered.
Bytes Upload(const Bytes& cookie, const Bytes& picture, bool close = false) {
  const Bytes boundary = "skribpicturepart";
  const Bytes body = "--" + boundary +
                     "\r\nContent-Disposition: form-data; name=\"SkribImage\"; filename=\"big.jpg\"\r\n"
                     "Content-Type: image/jpeg\r\n\r\n" +
                     picture + "\r\n--" + boundary + "--\r\n";
  return "POST /mblogpic/upload HTTP/1.1\r\nHost: 127.0.0.1\r\n" + Bytes(close ? "Connection: close\r\n" : "") +
         "Cookie: " + cookie + "\r\nContent-Type: multipart/form-data; boundary=" + boundary +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The picture's path in an upload's answer; empty when it was not taken.
Bytes UploadedPath(const std::optional<HttpAnswer>& answer) {
  if (!answer || answer->status != 200 || answer->body.find("\"RetCode\":0") == Bytes::npos) return {};
  const size_t at = answer->body.find("/mblogpic/");
  return at == Bytes::npos ? Bytes() : answer->body.substr(at, answer->body.find('"', at) - at);
}

// A flat BMP of `width` x `height`: as many bytes as its pixels take, however plain.
Bytes Bmp(DWORD width, DWORD height) {
  CxImage picture;
  std::vector<BYTE> out;
  if (!picture.Create(width, height, 0x336699) || !picture.Encode(&out, kCxFormatBmp)) return {};
  return Bytes(out.begin(), out.end());
}

// The form that keeps a user's own head.
Bytes HeadUpload(const Bytes& cookie, const Bytes& picture) {
  const Bytes boundary = "skribheadpart";
  const Bytes body = "--" + boundary +
                     "\r\nContent-Disposition: form-data; name=\"SkribCustomerHead\"; filename=\"head.bmp\"\r\n\r\n" +
                     picture + "\r\n--" + boundary + "--\r\n";
  return "POST /head/upload HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: " + cookie +
         "\r\nContent-Type: multipart/form-data; boundary=" + boundary +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Times a command (0x0F10/0x11) on `owner` every 20 ms for `length`; the times, sorted, or none when one got no
// answer.
std::optional<std::vector<double>> CommandTimes(RawConnection& owner, uint32_t uin, std::chrono::seconds length) {
  std::vector<double> latencies;
  const auto until = Clock::now() + length;
  while (Clock::now() < until) {
    const auto sent = Clock::now();
    owner.Request(kHostUserCommand, uin, Body().Raw(RequestHeader(kCountsSub)).U16(0));
    if (!owner.NextReply(kWaitMs)) return std::nullopt;
    latencies.push_back(MsSince(sent));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::sort(latencies.begin(), latencies.end());
  return latencies;
}

class PictureAttack : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.started());
    ASSERT_EQ(owner_.SignIn(kBen, server_.Secret()), kResultOk);
    cookie_ = SessionCookie(owner_, kBen);
    ASSERT_FALSE(cookie_.empty());
    // Just under the most pixels a picture may have.
    big_ = Jpeg(7000, 5700);
    ASSERT_FALSE(big_.empty());
  }

  ServerProcess server_;
  RawConnection owner_{server_.port()};
  Bytes cookie_;
  Bytes big_;
};

TEST_F(PictureAttack, CommandsAreAnsweredWithin100MsWhile32ClientsFetchAndLargePicturesAreKept) {
  const std::chrono::seconds length(LongForm() ? 30 : 3);
  RawConnection first(server_.http_port());
  const Bytes path = UploadedPath(Exchange(first, Upload(cookie_, big_), kProgramMs));
  ASSERT_FALSE(path.empty()) << "the first upload is taken";

  std::atomic<bool> stop{false};
  std::atomic<int> fetched{0}, uploaded{0}, failed{0};
  std::vector<std::thread> peers;
  for (int i = 0; i < kFetchers; ++i) {
    peers.emplace_back([&] {
      RawConnection http(server_.http_port());
      const Bytes get = "GET " + path + "/2000 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
      while (!stop) {
        const std::optional<HttpAnswer> answer = Exchange(http, get);
        ++(answer && answer->status == 200 ? fetched : failed);
        if (!answer) return;
      }
    });
  }
  // Each new picture is decoded and made in its three sizes while the others fetch; the connection that brought
  // it is closed only once it is answered.
  peers.emplace_back([&] {
    while (!stop) {
      RawConnection http(server_.http_port());
      const Bytes path = UploadedPath(Exchange(http, Upload(cookie_, big_, true), kProgramMs));
      ++(path.empty() || !http.WaitClosed() ? failed : uploaded);
    }
  });

  const std::optional<std::vector<double>> times = CommandTimes(owner_, kBen, length);
  // The uploads under way end with their answers.
  stop = true;
  for (std::thread& peer : peers) peer.join();

  ASSERT_TRUE(times) << "a command got no answer";
  const std::vector<double>& latencies = *times;
  std::cout << "figure: commands while " << kFetchers << " clients fetch a picture's size (" << fetched
            << " fetched) and " << uploaded << " pictures of 39.9 million pixels (" << big_.size() / 1024
            << " kB) are kept: " << latencies.size() << " commands, median " << latencies[latencies.size() / 2]
            << " ms, 99th " << latencies[latencies.size() * 99 / 100] << " ms, slowest " << latencies.back() << " ms\n";
  EXPECT_EQ(failed, 0);
  EXPECT_GE(uploaded, 1);
  EXPECT_GT(fetched, kFetchers);
  ExpectCommandsWithinBound(latencies);
}

// Clients that fetch a picture of 15.6 MB whole, over and over: its file goes out as they take it, so that the loop
// reads a piece at a time and answers commands meanwhile.
TEST_F(PictureAttack, CommandsAreAnsweredWithin100MsWhile32ClientsFetchALargePictureWhole) {
  const std::chrono::seconds length(LongForm() ? 30 : 3);
  RawConnection first(server_.http_port());
  const Bytes path = UploadedPath(Exchange(first, Upload(cookie_, Bmp(2280, 2280)), kProgramMs));
  ASSERT_FALSE(path.empty()) << "the picture is taken";
  std::atomic<bool> stop{false};
  std::atomic<int> fetched{0}, failed{0};
  std::atomic<long long> bytes{0};
  std::vector<std::thread> peers;
  for (int i = 0; i < kFetchers; ++i) {
    peers.emplace_back([&] {
      RawConnection http(server_.http_port());
      const Bytes get = "GET " + path + "/0 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
      while (!stop) {
        const std::optional<HttpAnswer> answer = Exchange(http, get, kProgramMs);
        ++(answer && answer->status == 200 ? fetched : failed);
        if (!answer) return;
        bytes += static_cast<long long>(answer->body.size());
      }
    });
  }
  const std::optional<std::vector<double>> times = CommandTimes(owner_, kBen, length);
  stop = true;
  for (std::thread& peer : peers) peer.join();
  ASSERT_TRUE(times) << "a command got no answer";
  const std::vector<double>& latencies = *times;
  std::cout << "figure: commands while " << kFetchers << " clients fetch a picture of 15.6 MB whole (" << fetched
            << " fetched, " << bytes / (1024 * 1024) << " MB): " << latencies.size() << " commands, median "
            << latencies[latencies.size() / 2] << " ms, slowest " << latencies.back() << " ms\n";
  EXPECT_EQ(failed, 0);
  EXPECT_GE(fetched, kFetchers);
  ExpectCommandsWithinBound(latencies);
}

// Connections that ask for a large picture, or a large head at a small size, and read nothing of the answer cost the
// server little: a picture goes out as its peer takes it, and a head is kept at the sizes it is asked in.
TEST_F(PictureAttack, DownloadsThatReadNothingHoldLittleOfTheServersMemory) {
  const int readers = LongForm() ? 250 : 64;
  constexpr long kBoundKb = 96 * 1024;  // the answers' budget and slack
  RawConnection http(server_.http_port());
  const Bytes path = UploadedPath(Exchange(http, Upload(cookie_, Bmp(2280, 2280)), kProgramMs));
  ASSERT_FALSE(path.empty()) << "the picture is taken";
  const std::optional<HttpAnswer> head = Exchange(http, HeadUpload(cookie_, Bmp(1060, 1060)), kProgramMs);
  ASSERT_TRUE(head && head->body.find("\"RetCode\":0") != Bytes::npos) << (head ? head->body : "no answer");
  const Bytes heads = "/head/" + std::to_string(kBen) + "/pic/";
  const struct {
    const char* what;
    Bytes path;
    bool budgeted;  // an answer made in memory: past the budget of the answers waiting for their peers it is 503
  } cases[] = {
      // The heads first: the memory the picture takes may not go back to the system.
      {"the head of 3.4 MB at 40", heads + "40", false},
      {"the head of 3.4 MB whole", heads + "0", true},
      {"the picture of 15.6 MB whole", path + "/0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const long before = server_.ResidentKb();
    std::vector<RawConnection> unread;
    const Bytes get = "GET " + c.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    for (int i = 0; i < readers; ++i) {
      // Two peer addresses: the port holds 128 connections of one. The system keeps little for a peer that reads
      // nothing, so that what is sent waits in the server.
      constexpr int kTinyReceiveBuffer = 4096;
      unread.emplace_back(server_.http_port(), kWaitMs, i % 2 ? "127.0.0.2" : "127.0.0.1", kTinyReceiveBuffer);
      ASSERT_TRUE(unread.back().Write(get));
    }
    long most = 0;
    for (const auto until = Clock::now() + std::chrono::seconds(3); Clock::now() < until;) {
      most = std::max(most, server_.ResidentKb());
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The one that reads gets all of it.
    RawConnection reader(server_.http_port(), kWaitMs, "127.0.0.3");
    const std::optional<HttpAnswer> answer = Exchange(reader, get, kProgramMs);
    std::cout << "figure: " << readers << " downloads of " << c.what << " that read nothing: the server from "
              << before / 1024 << " MB to " << most / 1024 << " MB\n";
    EXPECT_LE(most - before, kBoundKb + kQuarantineKb);
    ASSERT_TRUE(answer);
    if (c.budgeted && answer->status == 503) {
      EXPECT_NE(answer->body.find("too many answers wait for their peers"), Bytes::npos);
    } else {
      EXPECT_EQ(answer->status, 200);
    }
  }
}

// The head of a picture upload of `declared` bytes, its body to follow.
Bytes UploadHead(const Bytes& cookie, size_t declared) {
  return "POST /mblogpic/upload HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: " + cookie +
         "\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: " + std::to_string(declared) +
         "\r\n\r\n";
}

// One account's uploads that bring 64 KiB every 9 s, just within what a body must bring each 10 s, hold no more than
// that account's share of the bodies in flight: another account's upload is taken meanwhile.
TEST_F(PictureAttack, AnotherAccountsUploadIsTakenBesideFourSlowOnes) {
  constexpr int kSlow = 4;
  constexpr size_t kDeclared = 16 * 1024 * 1024;
  constexpr size_t kAccountShare = 32 * 1024 * 1024;  // of the 64 MiB that the bodies in flight may hold
  const Bytes piece(64 * 1024, 'x');
  RawConnection ann(server_.port());
  ASSERT_EQ(ann.SignIn(kAnn, server_.Secret()), kResultOk);
  const Bytes other = SessionCookie(ann, kAnn);
  ASSERT_FALSE(other.empty());
  std::vector<RawConnection> slow;
  for (int i = 0; i < kSlow; ++i) {
    slow.emplace_back(server_.http_port());
    ASSERT_TRUE(slow.back().Write(UploadHead(cookie_, kDeclared) + piece));
  }
  // Those past the account's share are answered at once.
  int refused = 0;
  for (RawConnection& upload : slow) {
    upload.ReadSome(1000);
    refused += upload.received().rfind("HTTP/1.1 503", 0) == 0;
  }
  std::atomic<bool> stop{false};
  std::thread trickle([&] {
    while (!stop) {
      for (int waited = 0; waited < 9000 && !stop; waited += 100)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      for (RawConnection& upload : slow) upload.Write(piece, 100);
    }
  });
  const Bytes picture = Jpeg(64, 64);
  const int others = LongForm() ? 12 : 1;
  int taken = 0;
  for (int i = 0; i < others; ++i) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::seconds(5));
    RawConnection http(server_.http_port());
    taken += !UploadedPath(Exchange(http, Upload(other, picture), kProgramMs)).empty();
  }
  stop = true;
  trickle.join();
  std::cout << "figure: another account's uploads beside " << kSlow << " of 16 MiB bringing 64 KiB every 9 s: " << taken
            << " of " << others << " taken; " << refused << " of the slow ones answered 503 at once\n";
  EXPECT_EQ(taken, others);
  EXPECT_EQ(refused, kSlow - static_cast<int>(kAccountShare / kDeclared));
}

// A body that brings 64 KiB every 4 s, within what each 10 s must bring, is answered 408 once the time its size gives
// it is up: 10 s and a second for each 256 KiB, never before. Bodies begun a little apart see their deadlines fall
// at every point of the server's clock.
TEST_F(PictureAttack, ABodyBroughtJustFastEnoughIsRefusedOnceItsSizesTimeIsUp) {
  constexpr size_t kDeclared = 640 * 1024;
  constexpr double kDueSeconds = 10 + 640.0 / 256;
  constexpr int kBodies = 12;
  const Bytes piece(64 * 1024, 'x');
  std::vector<double> seconds(kBodies, 0);
  std::vector<Bytes> answers(kBodies);
  std::vector<std::thread> bodies;
  for (int i = 0; i < kBodies; ++i) {
    bodies.emplace_back([&, i] {
      std::this_thread::sleep_for(std::chrono::milliseconds(83 * i));
      RawConnection upload(server_.http_port());
      const auto start = Clock::now();
      if (!upload.Write(UploadHead(cookie_, kDeclared) + piece)) return;
      while (upload.received().empty() && !upload.closed_by_peer() && MsSince(start) < 20000) {
        upload.ReadSome(4000);
        if (upload.received().empty()) upload.Write(piece, 100);
      }
      seconds[i] = MsSince(start) / 1000;
      answers[i] = upload.received();
    });
  }
  for (std::thread& body : bodies) body.join();
  for (int i = 0; i < kBodies; ++i) {
    SCOPED_TRACE("body " + std::to_string(i));
    EXPECT_EQ(answers[i].substr(0, 12), "HTTP/1.1 408") << answers[i].substr(0, 200);
    EXPECT_NE(answers[i].find("did not come whole in time"), Bytes::npos);
    EXPECT_GE(seconds[i], kDueSeconds);
    EXPECT_LT(seconds[i], kDueSeconds + 5.5);
  }
}

// The server is stopped while it makes an upload's sizes. Whether its peer waits or has gone, the picture and its
// sizes are kept whole and the server ends cleanly; a peer that waits gets its answer.
TEST_F(PictureAttack, AnUploadBeingKeptWhenTheServerStopsIsKeptAndAnswered) {
  namespace fs = std::filesystem;
  for (const bool peer_waits : {true, false}) {
    SCOPED_TRACE(peer_waits ? "the peer waits" : "the peer has gone");
    ServerProcess server;
    ASSERT_TRUE(server.started());
    RawConnection owner(server.port());
    ASSERT_EQ(owner.SignIn(kBen, server.Secret()), kResultOk);
    const Bytes cookie = SessionCookie(owner, kBen);
    const fs::path pictures = server.dir() + "/server-files/pictures";
    // The demo's pictures are there from the start.
    std::set<std::string> before;
    auto kept = [&] {
      std::vector<std::string> names;
      std::error_code error;
      for (const auto& entry : fs::directory_iterator(pictures, error)) {
        if (!before.count(entry.path().filename())) names.push_back(entry.path().filename());
      }
      std::sort(names.begin(), names.end());
      return names;
    };
    for (const std::string& name : kept()) before.insert(name);
    RawConnection http(server.http_port());
    std::optional<HttpAnswer> answer;
    std::thread uploader([&] {
      if (peer_waits) {
        answer = Exchange(http, Upload(cookie, big_), kProgramMs);
      } else {
        http.Write(Upload(cookie, big_));
      }
    });
    // The whole picture is kept first (under its id alone), then its sizes.
    const auto deadline = Clock::now() + std::chrono::milliseconds(kProgramMs);
    auto whole_kept = [&] {
      const std::vector<std::string> names = kept();
      return std::any_of(names.begin(), names.end(), [](const std::string& name) { return name.size() == 32; });
    };
    while (!whole_kept() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!peer_waits) {
      uploader.join();
      http.Close();
    }
    EXPECT_TRUE(server.Stop()) << "the server ends of the signal\n" << server.Errors();
    if (peer_waits) uploader.join();

    const std::vector<std::string> names = kept();
    ASSERT_FALSE(names.empty());
    const std::string& id = names.front();
    EXPECT_EQ(names, (std::vector<std::string>{id, id + ".120", id + ".2000", id + ".240"}))
        << "the picture and its three sizes, nothing half written";
    if (peer_waits) {
      EXPECT_EQ(UploadedPath(answer), "/mblogpic/" + id);
    }
  }
}

// The server is stopped while uploads wait behind the one it is keeping, as a host that stops its server waits a
// few seconds only: the one being kept is kept and answered, those still waiting are answered 503 without being
// kept, and the stop does not wait for them.
TEST_F(PictureAttack, UploadsStillWaitingWhenTheServerStopsAreRefusedAndNotKept) {
  namespace fs = std::filesystem;
  constexpr int kUploads = 6;
  ServerProcess server;
  ASSERT_TRUE(server.started());
  RawConnection owner(server.port());
  ASSERT_EQ(owner.SignIn(kBen, server.Secret()), kResultOk);
  const Bytes cookie = SessionCookie(owner, kBen);
  const fs::path pictures = server.dir() + "/server-files/pictures";
  std::error_code error;
  std::set<std::string> before;
  for (const auto& entry : fs::directory_iterator(pictures, error)) before.insert(entry.path().filename());
  auto kept = [&] {
    int wholes = 0;
    for (const auto& entry : fs::directory_iterator(pictures, error)) {
      const std::string name = entry.path().filename();
      if (!before.count(name) && name.size() == 32) ++wholes;
    }
    return wholes;
  };
  std::vector<RawConnection> https;
  for (int i = 0; i < kUploads; ++i) https.emplace_back(server.http_port());
  std::vector<std::optional<HttpAnswer>> answers(kUploads);
  std::vector<std::thread> uploaders;
  for (int i = 0; i < kUploads; ++i) {
    uploaders.emplace_back([&, i] { answers[i] = Exchange(https[i], Upload(cookie, big_), kProgramMs); });
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(kProgramMs);
  while (kept() == 0 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(kept(), 1);
  EXPECT_TRUE(server.Stop()) << "the server ends of the signal\n" << server.Errors();
  for (std::thread& uploader : uploaders) uploader.join();

  int ok = 0, refused = 0;
  for (const std::optional<HttpAnswer>& answer : answers) {
    if (!UploadedPath(answer).empty()) ++ok;
    if (answer && answer->status == 503 && answer->body.find("the server is stopping") != Bytes::npos) ++refused;
  }
  // The one being kept when the signal came; another may have begun just before it.
  EXPECT_GE(ok, 1);
  EXPECT_LE(ok, 2);
  EXPECT_EQ(ok + refused, kUploads) << "each upload is answered";
  EXPECT_EQ(kept(), ok) << "a refused upload leaves no file";
}

}  // namespace
}  // namespace attack

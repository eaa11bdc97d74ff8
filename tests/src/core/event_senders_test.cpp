// Every event that a listener acts on has somebody who sends it. The sources of the plug-in, the host and the
// framework are read as text: the listener interfaces are those listed through Listen or a Subscription, and those
// the manifests name as extension points; an operation is acted on when some class of a file that names the
// interface defines it with a body that does more than answer; it is sent when a member pointer of it is fired, or
// it is called outside its own definitions (a relay passes it on; that is not a sender) from a file that names the
// interface.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Operations listened for whose sender belongs to a part of the host or server that is not there; each says why.
// An entry that gains a sender, or loses its listener, fails the second test, so the table only ever shrinks.
struct Waiting {
  const char* interface_name;
  const char* operation;
  const char* why;
};
constexpr Waiting kWaiting[] = {
    {"IAppBarStateEvt", "OnAppBarStateChange", "the host's main window does not dock at a screen edge"},
    {"IHostAdEvt", "OnAdClicked", "the host's stand-in advertisement is a line of text that takes no click"},
    {"ISkribPushNotifyEvt", "OnRegisterNotice", "the server pushes no notice of an opened microblog"},
    {"ISkribPushNotifyEvt", "OnInviteNotice", "the server pushes no invitations"},
};

struct Source {
  std::string raw;
  std::string code;  // comments and literals blanked, offsets kept
};

// Blanks comments and the insides of string and character literals.
std::string Code(const std::string& s) {
  std::string out = s;
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    if (s.compare(i, 2, "//") == 0) {
      while (i < n && s[i] != '\n') out[i++] = ' ';
    } else if (s.compare(i, 2, "/*") == 0) {
      const size_t end = s.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? n : end + 2;
      for (; i < stop; ++i)
        if (out[i] != '\n') out[i] = ' ';
    } else if (s[i] == 'R' && i + 1 < n && s[i + 1] == '"') {
      const size_t open = s.find('(', i);
      const std::string close = ")" + s.substr(i + 2, open - i - 2) + "\"";
      const size_t end = s.find(close, open);
      const size_t stop = end == std::string::npos ? n : end + close.size();
      for (i += 2; i + 1 < stop; ++i)
        if (out[i] != '\n') out[i] = ' ';
      i = stop;
    } else if (s[i] == '"' || (s[i] == '\'' && (i == 0 || !std::isalnum(static_cast<unsigned char>(s[i - 1]))))) {
      const char quote = s[i++];
      while (i < n && s[i] != quote) {
        const size_t step = s[i] == '\\' ? 2 : 1;
        for (size_t k = 0; k < step && i < n; ++k) out[i++] = ' ';
      }
      ++i;
    } else {
      ++i;
    }
  }
  return out;
}

// The offset just past the bracket that closes the one before `i`.
size_t Closing(const std::string& t, size_t i, char open, char close) {
  int depth = 1;
  for (; i < t.size() && depth; ++i) {
    if (t[i] == open) ++depth;
    if (t[i] == close) --depth;
  }
  return i;
}

bool Word(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Offsets of `name` standing as a whole word.
std::vector<size_t> Occurrences(const std::string& t, const std::string& name) {
  std::vector<size_t> at;
  for (size_t i = t.find(name); i != std::string::npos; i = t.find(name, i + 1))
    if ((i == 0 || !Word(t[i - 1])) && (i + name.size() >= t.size() || !Word(t[i + name.size()]))) at.push_back(i);
  return at;
}

struct Definition {
  size_t body = 0, end = 0;  // the braces' insides
};

// Definitions of a function called `name`: its parameters followed by qualifiers and a body. Calls through an
// object are no definitions.
std::vector<Definition> Definitions(const std::string& t, const std::string& name) {
  static const std::regex kQualifiers(R"(^\s*((const|noexcept|override|final)\s*)*\{)");
  std::vector<Definition> found;
  for (size_t at : Occurrences(t, name)) {
    size_t i = at + name.size();
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    if (i >= t.size() || t[i] != '(') continue;
    size_t before = at;
    while (before > 0 && std::isspace(static_cast<unsigned char>(t[before - 1]))) --before;
    if (before > 0 && (t[before - 1] == '.' || t[before - 1] == '>' || t[before - 1] == '&')) continue;
    const size_t after = Closing(t, i + 1, '(', ')');
    std::smatch m;
    const std::string tail = t.substr(after, 80);
    if (!std::regex_search(tail, m, kQualifiers)) continue;
    const size_t body = after + m.length(0);
    found.push_back({body, Closing(t, body, '{', '}') - 1});
  }
  return found;
}

// A body that only answers, or only marks its parameters as unused.
bool DoesNothing(const std::string& body) {
  static const std::regex kAnswer(
      R"(^(\s*(\(void\)\s*\w+\s*;|return(\s+(S_OK|S_FALSE|E_NOTIMPL|E_FAIL|0|FALSE|TRUE|nullptr))?\s*;))*\s*$)");
  return std::regex_match(body, kAnswer);
}

class EventSenders : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const fs::path root = SKRIB_SOURCE_ROOT;
    for (const char* dir : {"src", "zimo", "platform"}) {
      for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
        const fs::path& p = entry.path();
        std::ifstream in(p, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (p.filename() == "manifest.json") {
          manifests_.push_back(text.str());
        } else if (p.extension() == ".h" || p.extension() == ".cpp") {
          Source& s = files_[fs::relative(p, root).string()];
          s.raw = text.str();
          s.code = Code(s.raw);
        }
      }
    }
  }
  static void TearDownTestSuite() {
    files_.clear();
    manifests_.clear();
  }

  // The listener interfaces: listed through Listen or a Subscription, or named as a manifest's extension point.
  static std::set<std::string> Listened() {
    static const std::regex kListen(R"(Listen<(I\w+)>|Subscription\((I\w+)::kIid)");
    static const std::regex kPoint(R"re("point"\s*:\s*"([0-9A-Fa-f-]+)")re");
    static const std::regex kStruct(R"(struct\s+(I\w+))");
    std::set<std::string> names;
    for (const auto& [path, s] : files_) {
      for (std::sregex_iterator it(s.code.begin(), s.code.end(), kListen), end; it != end; ++it)
        names.insert((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    }
    for (const std::string& manifest : manifests_) {
      for (std::sregex_iterator it(manifest.begin(), manifest.end(), kPoint), end; it != end; ++it) {
        const std::string id = "kIid = \"" + (*it)[1].str() + "\"_guid";
        for (const auto& [path, s] : files_) {
          const size_t at = s.raw.find(id);
          if (at == std::string::npos) continue;
          const std::string before = s.raw.substr(0, at);
          std::string last;
          for (std::sregex_iterator st(before.begin(), before.end(), kStruct), e; st != e; ++st) last = (*st)[1];
          if (!last.empty()) names.insert(last);
        }
      }
    }
    return names;
  }

  // The operations that an interface declares, by name.
  static std::vector<std::string> Operations(const std::string& name) {
    const std::regex declared("struct\\s+" + name + "\\s*(:[^{;]*)?\\{");
    static const std::regex kVirtual(R"(virtual\s[^;(]*?\b(\w+)\s*\()");
    for (const auto& [path, s] : files_) {
      if (s.code.find(name) == std::string::npos) continue;
      std::smatch m;
      if (!std::regex_search(s.code, m, declared)) continue;
      const size_t body = m.position(0) + m.length(0);
      const std::string block = s.code.substr(body, Closing(s.code, body, '{', '}') - body);
      std::vector<std::string> ops;
      for (std::sregex_iterator it(block.begin(), block.end(), kVirtual), end; it != end; ++it) ops.push_back((*it)[1]);
      return ops;
    }
    return {};
  }

  // The file, or the header or source beside it, names the interface.
  static bool Names(const std::string& path, const std::string& name) {
    const std::string stem = path.substr(0, path.rfind('.'));
    for (const char* ext : {".h", ".cpp"}) {
      auto it = files_.find(stem + ext);
      if (it != files_.end() && !Occurrences(it->second.code, name).empty()) return true;
    }
    return false;
  }

  struct Found {
    std::set<std::string> listeners, senders;
  };
  static Found Scan(const std::string& name, const std::string& op) {
    Found f;
    const std::string owner = name + "::";
    const std::regex collects("(Fire|CollectExtensions)<" + name + ">|(Snapshot|GetExtensionPoint)\\(" + name +
                              "::kIid");
    for (const auto& [path, s] : files_) {
      const std::string& t = s.code;
      if (t.find(op) == std::string::npos) continue;
      const std::vector<Definition> defs = Definitions(t, op);
      const bool names = Names(path, name);
      for (const Definition& d : defs)
        if (names && !DoesNothing(t.substr(d.body, d.end - d.body))) f.listeners.insert(path);
      int gathers = -1;  // read once it matters
      for (size_t at : Occurrences(t, op)) {
        size_t before = at;
        while (before > 0 && std::isspace(static_cast<unsigned char>(t[before - 1]))) --before;
        // &I::Op, fired through a member pointer
        if (before >= owner.size() && t.compare(before - owner.size(), owner.size(), owner) == 0) {
          size_t amp = before - owner.size();
          while (amp > 0 && std::isspace(static_cast<unsigned char>(t[amp - 1]))) --amp;
          if (amp > 0 && t[amp - 1] == '&') f.senders.insert(path);
          continue;
        }
        // a call through an object, from a file that names the interface
        const bool through =
            before > 0 && (t[before - 1] == '.' || (before > 1 && t.compare(before - 2, 2, "->") == 0));
        if (!names || !through) continue;
        size_t after = at + op.size();
        while (after < t.size() && std::isspace(static_cast<unsigned char>(t[after]))) ++after;
        if (after >= t.size() || t[after] != '(') continue;
        bool relayed = false;
        for (const Definition& d : defs) relayed = relayed || (d.body <= at && at < d.end);
        if (relayed && gathers < 0) gathers = std::regex_search(t, collects) ? 1 : 0;
        if (!relayed || gathers == 1) f.senders.insert(path);
      }
    }
    return f;
  }

  static const Waiting* WaitingFor(const std::string& name, const std::string& op) {
    for (const Waiting& w : kWaiting)
      if (name == w.interface_name && op == w.operation) return &w;
    return nullptr;
  }

  static inline std::map<std::string, Source> files_;
  static inline std::vector<std::string> manifests_;
};

// The scan sees what it must: interfaces listed in code and by a manifest, an operation of each with its
// listener and its host-side sender.
TEST_F(EventSenders, TheScanFindsKnownListenersAndSenders) {
  const std::set<std::string> listened = Listened();
  EXPECT_TRUE(listened.count("ISkribUserInfoEvt"));
  EXPECT_TRUE(listened.count("IHostStateEvt")) << "named only as a manifest's extension point";
  const Found blocks = Scan("ISkribUserInfoEvt", "OnBlockCountUpdate");
  EXPECT_TRUE(blocks.listeners.count("src/ui/profile/header/my_info_item.cpp"));
  EXPECT_TRUE(blocks.senders.count("zimo/services/relation_service.cpp"));
  EXPECT_FALSE(blocks.senders.count("src/core/users/api/user_info_listener.h")) << "a relay sends nothing";
  EXPECT_TRUE(Scan("ISkribPushNotifyEvt", "OnSKMsgNotify").senders.count("src/ui/shell/banner.cpp"));
}

TEST_F(EventSenders, EveryOperationActedOnHasASender) {
  size_t operations = 0;
  for (const std::string& name : Listened()) {
    const std::vector<std::string> ops = Operations(name);
    EXPECT_FALSE(ops.empty()) << name << " declares no operations the scan can read";
    for (const std::string& op : ops) {
      ++operations;
      const Found f = Scan(name, op);
      if (f.listeners.empty() || !f.senders.empty() || WaitingFor(name, op)) continue;
      std::string where;
      for (const std::string& l : f.listeners) where += " " + l;
      ADD_FAILURE() << name << "::" << op << " is acted on by" << where << " and sent by nobody";
    }
  }
  EXPECT_GT(operations, 100u);
}

TEST_F(EventSenders, EachWaitingOperationIsStillListenedForAndUnsent) {
  for (const Waiting& w : kWaiting) {
    const Found f = Scan(w.interface_name, w.operation);
    EXPECT_FALSE(f.listeners.empty()) << w.interface_name << "::" << w.operation << " has no listener left";
    EXPECT_TRUE(f.senders.empty()) << w.interface_name << "::" << w.operation << " is sent now (" << w.why
                                   << "): drop it from the table";
  }
}

}  // namespace

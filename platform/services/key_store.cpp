/*
 * Keeps a registry-like tree of keys in memory under two roots and can mirror it to one JSON file.
 * The Reg functions take the store's single mutex, turn a handle into a path and the path into a
 * node, then read or change that node. Changes only mark the store dirty; KeyStore::Flush writes
 * them, and only once UseFile has named a file. Names are matched by a lower-cased copy, while the
 * given spelling is kept for enumeration and saving.
 */
#include "platform/services/key_store.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// Only A to Z are lowered: "CLSID" and "clsid" meet in one entry, while "Ä" and "ä" stay apart.
std::u16string Fold(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return out;
}

struct Value {
  std::u16string name;
  DWORD type = REG_SZ;
  std::u16string text;
  DWORD number = 0;
};

struct Node {
  std::u16string name;
  std::map<std::u16string, Node> children;  // by folded name
  std::map<std::u16string, Value> values;   // by folded name
};

using Path = std::vector<std::u16string>;  // folded names from a root

constexpr UINT_PTR kFirstHandle = 0x1000;

class Store {
 public:
  std::mutex mu;
  Node roots[2];
  // Handles map to paths, not to nodes, so removing a key leaves no dangling pointer: its handles
  // resolve to nothing until a key exists at that path again.
  std::map<UINT_PTR, Path> handles;
  UINT_PTR next = kFirstHandle;
  QString file;
  bool dirty = false;

  /// The path a handle stands for; nullopt for an unknown handle.
  std::optional<Path> PathOf(HKEY key) {
    auto h = reinterpret_cast<UINT_PTR>(key);
    if (key == HKEY_CLASSES_ROOT) return Path{u"0"};
    if (key == HKEY_CURRENT_USER) return Path{u"1"};
    auto it = handles.find(h);
    if (it == handles.end()) return std::nullopt;
    return it->second;
  }

  // The first element picks the root, so `path` must not be empty: {"1", "software", "app"} leads
  // two levels below the user root. Use the pointer only while holding the mutex.
  Node* Find(const Path& path) {
    Node* n = &roots[path[0] == u"1" ? 1 : 0];
    for (size_t i = 1; i < path.size(); ++i) {
      auto it = n->children.find(path[i]);
      if (it == n->children.end()) return nullptr;
      n = &it->second;
    }
    return n;
  }

  /// Splits "a\\b\\c" into names; false for an empty component.
  static bool Split(LPCWSTR subkey, std::vector<std::u16string>* names) {
    if (!subkey || !*subkey) return true;
    std::u16string_view s(subkey);
    size_t start = 0;
    while (start <= s.size()) {
      size_t end = s.find(u'\\', start);
      if (end == std::u16string_view::npos) end = s.size();
      // Catches a leading, doubled or trailing backslash: for "a\" the loop runs once more with
      // start 2 equal to the size 2 and finds an empty name.
      if (end == start) return false;
      names->emplace_back(s.substr(start, end - start));
      start = end + 1;
    }
    return true;
  }

  HKEY NewHandle(Path path) {
    UINT_PTR h = next++;
    handles.emplace(h, std::move(path));
    return reinterpret_cast<HKEY>(h);
  }

  // The caller holds the mutex. Each success issues a new handle, even for a key that is already
  // open, and each needs its own RegCloseKey; on failure `*out` is left alone.
  LONG Open(HKEY parent, LPCWSTR subkey, HKEY* out, bool create) {
    if (!out) return ERROR_INVALID_PARAMETER;
    auto base = PathOf(parent);
    if (!base || !Find(*base)) return ERROR_INVALID_HANDLE;
    std::vector<std::u16string> names;
    // The whole subkey is checked before the walk, so a malformed one leaves no half-made keys
    // behind.
    if (!Split(subkey, &names)) return ERROR_INVALID_PARAMETER;
    Path path = *base;
    Node* n = Find(path);
    for (const auto& name : names) {
      std::u16string folded = Fold(name);
      auto it = n->children.find(folded);
      if (it == n->children.end()) {
        if (!create) return ERROR_FILE_NOT_FOUND;
        // An existing key keeps the spelling it was first created with. Map nodes stay put, so `n`
        // survives the insertion.
        it = n->children.emplace(folded, Node{name, {}, {}}).first;
        dirty = true;
      }
      n = &it->second;
      path.push_back(folded);
    }
    *out = NewHandle(std::move(path));
    return ERROR_SUCCESS;
  }

  Node* NodeOf(HKEY key) {
    auto path = PathOf(key);
    return path ? Find(*path) : nullptr;
  }
};

Store& TheStore() {
  static Store store;
  return store;
}

QString ToQ(const std::u16string& s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }
std::u16string FromQ(const QString& s) { return s.toStdU16String(); }

// The presence of "dword" or "text" records a value's type, which is how Load tells them apart.
// Folded names are not saved, as Load rebuilds them.
QJsonObject Save(const Node& n) {
  QJsonObject o;
  o[QStringLiteral("name")] = ToQ(n.name);
  QJsonArray values;
  for (const auto& [key, v] : n.values) {
    QJsonObject jv;
    jv[QStringLiteral("name")] = ToQ(v.name);
    if (v.type == REG_DWORD) {
      jv[QStringLiteral("dword")] = static_cast<qint64>(v.number);
    } else {
      jv[QStringLiteral("text")] = ToQ(v.text);
    }
    values.append(jv);
  }
  o[QStringLiteral("values")] = values;
  QJsonArray children;
  for (const auto& [key, child] : n.children) children.append(Save(child));
  o[QStringLiteral("keys")] = children;
  return o;
}

// Fails on the first malformed part and may leave `n` half filled, so callers load into a
// temporary. A missing "values" or "keys" counts as an empty list.
bool Load(const QJsonObject& o, Node* n, int depth) {
  constexpr int kMaxDepth = 64;
  if (depth > kMaxDepth || !o.value(QStringLiteral("name")).isString()) return false;
  n->name = FromQ(o.value(QStringLiteral("name")).toString());
  for (const auto& jv : o.value(QStringLiteral("values")).toArray()) {
    QJsonObject vo = jv.toObject();
    if (!vo.value(QStringLiteral("name")).isString()) return false;
    Value v;
    v.name = FromQ(vo.value(QStringLiteral("name")).toString());
    if (vo.contains(QStringLiteral("dword"))) {
      // The default -1 makes a non-integer fail the range check; 4294967295 passes and 4294967296
      // does not.
      qint64 d = vo.value(QStringLiteral("dword")).toInteger(-1);
      if (d < 0 || d > 0xFFFFFFFFLL) return false;
      v.type = REG_DWORD;
      v.number = static_cast<DWORD>(d);
    } else if (vo.value(QStringLiteral("text")).isString()) {
      v.text = FromQ(vo.value(QStringLiteral("text")).toString());
    } else {
      return false;
    }
    n->values[Fold(v.name)] = std::move(v);
  }
  for (const auto& jc : o.value(QStringLiteral("keys")).toArray()) {
    Node child;
    if (!jc.isObject() || !Load(jc.toObject(), &child, depth + 1) || child.name.empty()) return false;
    std::u16string folded = Fold(child.name);
    n->children[folded] = std::move(child);
  }
  return true;
}

// The caller holds the mutex. QSaveFile replaces the target only on commit, so a failed write
// leaves the earlier file, and `dirty` stays set for the next Flush to try again.
void WriteLocked(Store& s) {
  if (s.file.isEmpty() || !s.dirty) return;
  QJsonObject top;
  top[QStringLiteral("classes")] = Save(s.roots[0]);
  top[QStringLiteral("user")] = Save(s.roots[1]);
  QSaveFile f(s.file);
  if (f.open(QIODevice::WriteOnly)) {
    // The keys are the user's alone.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(QJsonDocument(top).toJson(QJsonDocument::Compact));
    if (f.commit()) s.dirty = false;
  }
}

}  // namespace

LONG RegCreateKeyW(HKEY parent, LPCWSTR subkey, HKEY* out) {
  Store& s = TheStore();
  std::lock_guard lock(s.mu);
  return s.Open(parent, subkey, out, true);
}

LONG RegOpenKeyW(HKEY parent, LPCWSTR subkey, HKEY* out) {
  Store& s = TheStore();
  std::lock_guard lock(s.mu);
  return s.Open(parent, subkey, out, false);
}

LONG RegCloseKey(HKEY key) {
  Store& s = TheStore();
  std::lock_guard lock(s.mu);
  if (key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
  return s.handles.erase(reinterpret_cast<UINT_PTR>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

namespace {

LONG SetValue(HKEY key, LPCWSTR name, Value v) {
  Store& s = TheStore();
  std::lock_guard lock(s.mu);
  Node* n = s.NodeOf(key);
  if (!n) return ERROR_INVALID_HANDLE;
  v.name = name ? name : u"";
  // The folded key is computed before the assignment moves `v`. Replacing an entry also takes over
  // the new type and spelling.
  n->values[Fold(v.name)] = std::move(v);
  s.dirty = true;
  return ERROR_SUCCESS;
}

// Runs `read` under the mutex, so it must not call back into the store. A false from it, used for
// a value of the wrong type, is reported like a missing value.
template <class F>
LONG ReadValue(HKEY key, LPCWSTR name, F&& read) {
  Store& s = TheStore();
  std::lock_guard lock(s.mu);
  Node* n = s.NodeOf(key);
  if (!n) return ERROR_INVALID_HANDLE;
  auto it = n->values.find(Fold(name ? name : u""));
  if (it == n->values.end()) return ERROR_FILE_NOT_FOUND;
  return read(it->second) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

}  // namespace

LONG RegSetStringW(HKEY key, LPCWSTR name, LPCWSTR value) {
  if (!value) return ERROR_INVALID_PARAMETER;
  return SetValue(key, name, Value{{}, REG_SZ, value, 0});
}

LONG RegSetDWordW(HKEY key, LPCWSTR name, DWORD value) { return SetValue(key, name, Value{{}, REG_DWORD, {}, value}); }

LONG RegQueryStringW(HKEY key, LPCWSTR name, std::u16string* out) {
  if (!out) return ERROR_INVALID_PARAMETER;
  return ReadValue(key, name, [&](const Value& v) {
    if (v.type != REG_SZ) return false;
    *out = v.text;
    return true;
  });
}

LONG RegQueryDWordW(HKEY key, LPCWSTR name, DWORD* out) {
  if (!out) return ERROR_INVALID_PARAMETER;
  return ReadValue(key, name, [&](const Value& v) {
    if (v.type != REG_DWORD) return false;
    *out = v.number;
    return true;
  });
}

LONG RegQueryTypeW(HKEY key, LPCWSTR name, DWORD* type) {
  if (!type) return ERROR_INVALID_PARAMETER;
  return ReadValue(key, name, [&](const Value& v) {
    *type = v.type;
    return true;
  });
}

LONG RegDeleteValueW(HKEY key, LPCWSTR name) {
  Store& s = TheStore();
  std::lock_guard lock(s.mu);
  Node* n = s.NodeOf(key);
  if (!n) return ERROR_INVALID_HANDLE;
  if (!n->values.erase(Fold(name ? name : u""))) return ERROR_FILE_NOT_FOUND;
  s.dirty = true;
  return ERROR_SUCCESS;
}

LONG RegDeleteTreeW(HKEY parent, LPCWSTR subkey) {
  Store& s = TheStore();
  std::lock_guard lock(s.mu);
  auto base = s.PathOf(parent);
  if (!base || !s.Find(*base)) return ERROR_INVALID_HANDLE;
  std::vector<std::u16string> names;
  // An empty subkey is refused, so a key cannot be deleted through its own handle.
  if (!Store::Split(subkey, &names) || names.empty()) return ERROR_INVALID_PARAMETER;
  Path path = *base;
  // Stops one short of the end, because the last name is erased from its parent's map: for "a\b\c"
  // the path leads to "b", and "c" is erased there.
  for (size_t i = 0; i + 1 < names.size(); ++i) path.push_back(Fold(names[i]));
  Node* owner = s.Find(path);
  if (!owner || !owner->children.erase(Fold(names.back()))) return ERROR_FILE_NOT_FOUND;
  s.dirty = true;
  return ERROR_SUCCESS;
}

LONG RegEnumKeyW(HKEY key, DWORD index, std::u16string* name) {
  if (!name) return ERROR_INVALID_PARAMETER;
  Store& s = TheStore();
  std::lock_guard lock(s.mu);
  Node* n = s.NodeOf(key);
  if (!n) return ERROR_INVALID_HANDLE;
  // Removing a key shifts the later ones down by one, so a caller that deletes every subkey should
  // keep asking for index 0.
  if (index >= n->children.size()) return ERROR_NO_MORE_ITEMS;
  *name = std::next(n->children.begin(), index)->second.name;
  return ERROR_SUCCESS;
}

LONG RegEnumValueW(HKEY key, DWORD index, std::u16string* name) {
  if (!name) return ERROR_INVALID_PARAMETER;
  Store& s = TheStore();
  std::lock_guard lock(s.mu);
  Node* n = s.NodeOf(key);
  if (!n) return ERROR_INVALID_HANDLE;
  if (index >= n->values.size()) return ERROR_NO_MORE_ITEMS;
  *name = std::next(n->values.begin(), index)->second.name;
  return ERROR_SUCCESS;
}

namespace KeyStore {

bool UseFile(const std::u16string& path) {
  Store& s = TheStore();
  std::lock_guard lock(s.mu);
  s.file = ToQ(path);
  if (s.file.isEmpty()) return true;
  QFile f(s.file);
  if (!f.exists()) {
    s.roots[0] = Node{};
    s.roots[1] = Node{};
    s.dirty = false;
    return true;
  }
  bool ok = false;
  if (f.open(QIODevice::ReadOnly)) {
    QJsonParseError err{};
    QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    f.close();
    // Parsed into locals first, so a file whose second root is broken does not replace half of the
    // held tree.
    Node roots[2];
    if (err.error == QJsonParseError::NoError && doc.isObject() &&
        Load(doc.object().value(QStringLiteral("classes")).toObject(), &roots[0], 0) &&
        Load(doc.object().value(QStringLiteral("user")).toObject(), &roots[1], 0)) {
      s.roots[0] = std::move(roots[0]);
      s.roots[1] = std::move(roots[1]);
      ok = true;
    }
  }
  if (!ok) {
    // Every damaged file is kept under a name of its own: one set aside earlier is not replaced.
    QString aside = s.file + QStringLiteral(".damaged");
    for (int n = 2; QFile::exists(aside); ++n) aside = s.file + QStringLiteral(".damaged") + QString::number(n);
    QFile::rename(s.file, aside);
  }
  s.dirty = false;
  return ok;
}

void Flush() {
  Store& s = TheStore();
  std::lock_guard lock(s.mu);
  WriteLocked(s);
}

void Reset() {
  Store& s = TheStore();
  std::lock_guard lock(s.mu);
  s.roots[0] = Node{};
  s.roots[1] = Node{};
  s.handles.clear();
  // With a file set, the next Flush writes the empty tree out. `next` is not rewound, so handles
  // issued earlier do not come to mean other keys.
  s.dirty = !s.file.isEmpty();
}

}  // namespace KeyStore

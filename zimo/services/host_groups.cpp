#include "zimo/services/host_groups.h"

#include <QFile>
#include <QTextStream>

#include <optional>
#include <set>
#include <vector>

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "zimo/core/host_log.h"

namespace zimo {

namespace {

inline constexpr Key<DWORD> kUin{u"dwUin"};

struct Member {
  DWORD uin = 0;
  bool muted = false;
};

struct GroupLine {
  DWORD id = 0;
  DWORD code = 0;
  std::u16string name;
  std::vector<Member> members;
};

// A malformed member is left out; a malformed code counts as none.
std::optional<GroupLine> ParseLine(const QString& text) {
  const QString line = text.trimmed();
  if (line.isEmpty() || line.startsWith('#')) return std::nullopt;
  const QStringList parts = line.split('|');
  bool ok = false;
  GroupLine group;
  group.id = parts[0].trimmed().toUInt(&ok);
  if (parts.size() < 2 || !ok || group.id == 0) return std::nullopt;
  for (const QString& part : parts[1].split(',', Qt::SkipEmptyParts)) {
    QString item = part.trimmed();
    Member member;
    if (item.startsWith('~')) {
      member.muted = true;
      item = item.mid(1);
    }
    member.uin = item.toUInt(&ok);
    if (ok && member.uin != 0) group.members.push_back(member);
  }
  group.code = parts.size() > 2 ? parts[2].trimmed().toUInt(&ok) : 0;
  if (!ok || group.code == 0) group.code = group.id;
  // A name may hold the separator itself: it runs to the end of the line. Control characters, which no font
  // draws, are left out.
  if (parts.size() > 3) {
    QString name = parts.mid(3).join('|');
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    group.name = name.trimmed().toStdU16String();
  }
  return group;
}

std::vector<GroupLine> ReadGroups(const std::string& file) {
  std::vector<GroupLine> out;
  QFile f(QString::fromStdString(file));
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
  QTextStream in(&f);
  std::set<DWORD> seen;
  // A second line of the same group is left out: the first one stands.
  while (!in.atEnd()) {
    if (auto group = ParseLine(in.readLine()); group && seen.insert(group->id).second) out.push_back(std::move(*group));
  }
  return out;
}

std::optional<GroupLine> FindGroup(const std::string& file, DWORD group_id) {
  for (GroupLine& group : ReadGroups(file)) {
    if (group.id == group_id) return std::move(group);
  }
  return std::nullopt;
}

class CHostGroup final : public com::Object<IHostGroup> {
 public:
  explicit CHostGroup(GroupLine group) : group_(std::move(group)) {}

  DWORD GetCode() override { return group_.code; }
  HRESULT GetName(std::u16string* out) override {
    if (!out) return E_POINTER;
    *out = group_.name;
    return S_OK;
  }
  HRESULT GetMemberState(DWORD uin, DWORD* absent, DWORD* muted) override {
    if (!absent || !muted) return E_POINTER;
    *absent = 1;
    *muted = 0;
    for (const Member& member : group_.members) {
      if (member.uin != uin) continue;
      *absent = 0;
      *muted = member.muted ? 1 : 0;
    }
    return S_OK;
  }

 private:
  const GroupLine group_;
};

class CHostGroups final : public com::Object<IHostGroups> {
 public:
  explicit CHostGroups(std::string file) : file_(std::move(file)) {}

  HRESULT GetGroupMembers(DWORD group_id, IMVArray** members) override {
    if (!members) return E_POINTER;
    *members = nullptr;
    std::optional<GroupLine> group = FindGroup(file_, group_id);
    if (!group) return E_FAIL;
    ComPtr<IMVArray> out = Util::Data::CreateMVArray();
    for (const Member& m : group->members) {
      ComPtr<IMVData> member = Util::Data::CreateMVData();
      member->Set(kUin, m.uin);
      out->Append(member);
    }
    *members = out.Detach();
    return S_OK;
  }
  HRESULT GetGroupObject(DWORD group_id, IHostGroup** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    std::optional<GroupLine> group = FindGroup(file_, group_id);
    if (!group) return E_FAIL;
    *out = com::Make<CHostGroup>(std::move(*group)).Detach();
    return S_OK;
  }
  HRESULT GetGroupIds(IMVArray** ids) override {
    if (!ids) return E_POINTER;
    ComPtr<IMVArray> out = Util::Data::CreateMVArray();
    for (const GroupLine& group : ReadGroups(file_)) out->Append(group.id);
    *ids = out.Detach();
    return S_OK;
  }

 private:
  const std::string file_;
};

class CHostGroupReports final : public com::Object<IHostGroupReports> {
 public:
  HRESULT ReportGroupAction(DWORD group_code, DWORD action, DWORD count) override {
    HostLog("group", "report " + QString::number(action, 16).toStdString() + " in group " + std::to_string(group_code) +
                         " x" + std::to_string(count));
    return S_OK;
  }
};

}  // namespace

ComPtr<IHostGroups> MakeHostGroups(std::string file) {
  return ComPtr<IHostGroups>(com::Make<CHostGroups>(std::move(file)).get());
}

ComPtr<IHostGroupReports> MakeHostGroupReports() {
  return ComPtr<IHostGroupReports>(com::Make<CHostGroupReports>().get());
}

}  // namespace zimo

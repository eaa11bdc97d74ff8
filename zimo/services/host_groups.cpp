#include "zimo/services/host_groups.h"

#include <QFile>
#include <QTextStream>

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"

namespace zimo {

namespace {

inline constexpr Key<DWORD> kUin{u"dwUin"};

class CHostGroups final : public com::Object<IHostGroups> {
 public:
  explicit CHostGroups(std::string file) : file_(std::move(file)) {}

  HRESULT GetGroupMembers(DWORD group_id, IMVArray** members) override {
    if (!members) return E_POINTER;
    *members = nullptr;
    QFile f(QString::fromStdString(file_));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return E_FAIL;
    QTextStream in(&f);
    while (!in.atEnd()) {
      const QString line = in.readLine().trimmed();
      if (line.isEmpty() || line.startsWith('#')) continue;
      const qsizetype bar = line.indexOf('|');
      bool ok = false;
      if (bar < 0 || line.left(bar).trimmed().toUInt(&ok) != group_id || !ok) continue;
      ComPtr<IMVArray> out = Util::Data::CreateMVArray();
      for (const QString& part : line.mid(bar + 1).split(',', Qt::SkipEmptyParts)) {
        const DWORD uin = part.trimmed().toUInt(&ok);
        if (!ok || uin == 0) continue;  // a malformed member is left out
        ComPtr<IMVData> member = Util::Data::CreateMVData();
        member->Set(kUin, uin);
        out->Append(member);
      }
      *members = out.Detach();
      return S_OK;
    }
    return E_FAIL;
  }

 private:
  const std::string file_;
};

}  // namespace

ComPtr<IHostGroups> MakeHostGroups(std::string file) {
  return ComPtr<IHostGroups>(com::Make<CHostGroups>(std::move(file)).get());
}

}  // namespace zimo

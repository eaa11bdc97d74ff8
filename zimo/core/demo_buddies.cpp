#include "zimo/core/demo_buddies.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

#include "zimo/core/host.h"

namespace zimo {

namespace {

// group|name|signature|online|uin|remark, as the buddy panel and the host's folders read it. The first nine have
// a microblog account on the stand-in server (10002, 10005 to 10009, 10011, 10012, 10015); the others have none
// (20201 and on), so that the invitation window has contacts to offer.
constexpr char kDemoBuddies[] =
    "# group|name|signature|online|uin|remark\n"
    "Friends|Ben Cole|On air at nine.|1|10002\n"
    "Friends|张伟||1|10005\n"
    "Friends|陈静|摄影，咖啡。|0|10006\n"
    "Friends|Marta Silva|Back from the garden.|1|10007\n"
    "Friends|王磊|周末爬山|1|20204\n"
    "Friends|Lucy Grant|New city, new job.|0|20205|Lucy from school\n"
    "Colleagues|刘洋|写代码中|0|10008\n"
    "Colleagues|Tom Becker|Cycling to work.|1|10009\n"
    "Colleagues|Nina Park|Ink and tea.|1|10011\n"
    "Colleagues|孙丽|旅行日记|0|10012\n"
    "Colleagues|Ella Moore|Reading too fast again.|0|10015\n"
    "Colleagues|赵敏|开会中|1|20206\n"
    "Family|Grace Liu|Call me after six.|1|20201\n"
    "Family|周强||0|20202\n"
    "Family|Hannah Webb|Away this week.|0|20203\n";

}  // namespace

bool SeedDemoBuddies(const std::string& user_dir, DWORD uin) {
  if (uin != kDefaultUin) return true;
  const QString path = QString::fromStdString(user_dir) + QStringLiteral("/buddies.txt");
  if (QFile::exists(path)) return true;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(kDemoBuddies, sizeof(kDemoBuddies) - 1);
  return file.commit();
}

}  // namespace zimo

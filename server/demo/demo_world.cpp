#include "server/demo/demo_world.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include "server/store/database.h"
#include "server/store/microblog_tables.h"

namespace server {

namespace {

struct Person {
  uint32_t uin;
  const char16_t* account;
  const char16_t* nick;
  const char16_t* introduction;
};

// Invented people; the first five are the accounts every store has.
constexpr std::array kPeople{
    Person{10006, u"chen_jing", u"陈静", u"摄影，咖啡，周末爬山。"},
    Person{10007, u"marta_silva", u"Marta Silva", u"Urban gardener and part-time baker."},
    Person{10008, u"liu_yang", u"刘洋", u"程序员，喜欢开源。"},
    Person{10009, u"tom_becker", u"Tom Becker", u"Cycling to work every day."},
    Person{10010, u"zhao_lei", u"赵磊", u"足球迷。"},
    Person{10011, u"nina_park", u"Nina Park", u"Illustrator. Cats, ink and tea."},
    Person{10012, u"sun_li", u"孙丽", u"旅行日记。"},
    Person{10013, u"omar_haddad", u"Omar Haddad", u"Radio engineer, amateur astronomer."},
    Person{10014, u"huang_min", u"黄敏", u"美食与家常菜。"},
    Person{10015, u"ella_moore", u"Ella Moore", u"Librarian who reads too fast."},
    Person{10016, u"wu_hao", u"吴昊", u"跑步，马拉松。"},
    Person{10017, u"ivan_petrov", u"Ivan Petrov", u"Chess, jazz and long walks."},
    Person{10018, u"zhou_xin", u"周欣", u"设计师。"},
    Person{10019, u"sara_lind", u"Sara Lind", u"Teacher of small humans."},
    Person{10020, u"xu_tao", u"徐涛", u"喜欢拍星空。"},
    Person{10021, u"leo_martin", u"Leo Martin", u"Weather nerd."},
    Person{10022, u"ma_yu", u"马宇", u"音乐，吉他。"},
    Person{10023, u"amy_chen", u"Amy Chen", u"Nurse on night shifts."},
    Person{10024, u"gao_fei", u"高飞", u"航模爱好者。"},
    Person{10025, u"paul_weber", u"Paul Weber", u"Makes furniture from old wood."},
    Person{10026, u"lin_hui", u"林慧", u"读书会组织者。"},
    Person{10027, u"kate_olsen", u"Kate Olsen", u"Sailing whenever the wind allows."},
    Person{10028, u"he_jun", u"何军", u"摄影器材控。"},
    Person{10029, u"diego_ruiz", u"Diego Ruiz", u"Street food hunter."},
    Person{10030, u"luo_qing", u"罗青", u"园艺与多肉。"},
    Person{10031, u"hana_sato", u"Hana Sato", u"Translator between three languages."},
    Person{10032, u"song_yi", u"宋怡", u"城市漫步。"},
    Person{10033, u"mark_evans", u"Mark Evans", u"Board games every Friday."},
    Person{10034, u"tang_wei", u"唐伟", u"爱做饭的工程师。"},
    Person{10035, u"julia_novak", u"Julia Novak", u"Violin and early mornings."},
    Person{10036, u"feng_lan", u"冯兰", u"小学老师。"},
    Person{10037, u"adam_king", u"Adam King", u"Bird watcher."},
    Person{10038, u"cao_ning", u"曹宁", u"电影爱好者。"},
    Person{10039, u"rosa_diaz", u"Rosa Diaz", u"Potter. Clay everywhere."},
    Person{10040, u"deng_kai", u"邓凯", u"骑行川藏线的梦想家。"},
};

constexpr uint32_t kFirstUin = kDemoFirstUin, kLastUin = kDemoLastUin;
constexpr uint64_t kFirstMessageId = kDemoFirstMessageId;
constexpr int kMessageCount = kDemoMessageCount;
// The client number that the host publishes with.
constexpr uint32_t kHostClient = 1;
constexpr uint32_t kSpanSeconds = 6 * 24 * 3600;  // the last six days

// Pieces that the messages are made of: each holds a topic, a mention, a link or a face somewhere.
constexpr const char16_t* kTexts[] = {
    u"Morning run along the river, 8 km done /smile",
    u"今天的晚霞太美了 #晚霞# /love",
    u"Reading a great book about the history of maps. Recommendations welcome!",
    u"新开的面馆味道不错，推荐给大家 /laugh",
    u"Anyone going to the #CityMarathon# this weekend?",
    u"周末去爬山，天气刚刚好。",
    u"Found this guide on sourdough: http://bread.example.org/guide /cool",
    u"#读书会# 本周读《百年孤独》，欢迎加入",
    u"The tram was late again :( but the sunrise made up for it",
    u"刚学会做红烧肉，第一次就成功了 /wink",
    u"Our community garden has tomatoes at last #Gardening#",
    u"推荐一个好用的笔记软件 http://notes.example.com",
    u"Rain all day. Perfect for tea and drawing. /smile",
    u"#今日天气# 北京晴，适合出门",
    u"New chess puzzle posted, can you solve it in three moves?",
    u"地铁上看到有人在读诗集，很温暖。",
    u"Night sky was so clear, saw Jupiter and four moons! #Astronomy#",
    u"家里的多肉又开花了 /love",
    u"Weekend plan: fix the old chair, then a long walk.",
    u"这首歌单曲循环了一整天 #音乐#",
    u"Tried the new dumpling place downtown, five stars /laugh",
    u"骑车上班第一百天，打卡！",
    u"Museum visit today, the map room was wonderful http://museum.example.org",
    u"学校运动会，孩子们都很开心 /smile",
};
constexpr const char16_t* kComments[] = {
    u"Looks great!", u"太棒了 /smile",  u"Count me in!", u"同意",           u"Thanks for sharing :)",
    u"好羡慕 /love", u"Where is this?", u"下次一起去",   u"Nice one /cool", u"哈哈哈 /laugh",
};

// A small fixed generator, so that every first start makes the same world.
class Dice {
 public:
  uint32_t Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state_ >> 33);
  }
  uint32_t Below(uint32_t n) { return Next() % n; }

 private:
  uint64_t state_ = 20261228;
};

}  // namespace

bool SeedDemoWorld(Database& db) {
  Statement seeded = db.Prepare("SELECT 1 FROM messages WHERE id = ?1");
  seeded.Bind(1, static_cast<qint64>(kFirstMessageId));
  if (seeded.Step()) return true;  // seeded on an earlier start

  Transaction transaction(db);
  Statement account = db.Prepare("INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?3)");
  Statement profile = db.Prepare("INSERT OR IGNORE INTO profiles (uin, introduction) VALUES (?1, ?2)");
  for (const Person& p : kPeople) {
    account.Bind(1, p.uin).Bind(2, QString::fromUtf16(p.account)).Bind(3, QString::fromUtf16(p.nick));
    profile.Bind(1, p.uin).Bind(2, QString::fromUtf16(p.introduction));
    if (!account.Run() || !profile.Run()) return false;
    account.Reset();
    profile.Reset();
  }

  // Everybody follows a handful of others; the first account follows many, so that its timeline is lively.
  Dice dice;
  Statement follow = db.Prepare("INSERT OR IGNORE INTO follows (uin, idol_uin, since) VALUES (?1, ?2, ?3)");
  const uint32_t now = static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch());
  for (uint32_t uin = kFirstUin; uin <= kLastUin; ++uin) {
    const uint32_t count = uin == kFirstUin ? 24 : 4 + dice.Below(6);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t idol = kFirstUin + dice.Below(kLastUin - kFirstUin + 1);
      if (idol == uin) continue;
      follow.Bind(1, uin).Bind(2, idol).Bind(3, now - kSpanSeconds - dice.Below(3600 * 24 * 30));
      if (!follow.Run()) return false;
      follow.Reset();
    }
  }

  // Messages over the last days, oldest first: originals, and rebroadcasts and comments of earlier ones.
  std::vector<uint64_t> originals;
  Statement name = db.Prepare("SELECT account_id FROM accounts WHERE uin = ?1");
  Statement mention =
      db.Prepare("INSERT OR IGNORE INTO mentions (message_id, uin) SELECT ?1, uin FROM accounts WHERE account_id = ?2");
  // The demo people write from the same host as the user, so that their rows name it as the user's own do.
  Statement source =
      db.Prepare("INSERT OR REPLACE INTO message_sources (message_id, client, describe) VALUES (?1, ?2, ?3)");
  for (int i = 0; i < kMessageCount; ++i) {
    NewMessage m;
    m.id = kFirstMessageId + static_cast<uint64_t>(i);
    m.sender_uin = kFirstUin + dice.Below(kLastUin - kFirstUin + 1);
    m.time = now - kSpanSeconds + static_cast<uint32_t>(static_cast<uint64_t>(kSpanSeconds) * i / kMessageCount);
    const uint32_t kind = dice.Below(10);
    QString mentioned;
    if (!originals.empty() && kind < 2) {
      m.type = kMessageRebroadcast;
      m.root_id = originals[dice.Below(static_cast<uint32_t>(originals.size()))];
      m.parent_id = m.root_id;
      m.text = QString::fromUtf16(kComments[dice.Below(std::size(kComments))]);
    } else if (!originals.empty() && kind < 4) {
      m.type = kMessageComment;
      m.root_id = originals[dice.Below(static_cast<uint32_t>(originals.size()))];
      m.parent_id = m.root_id;
      m.text = QString::fromUtf16(kComments[dice.Below(std::size(kComments))]);
    } else {
      m.text = QString::fromUtf16(kTexts[dice.Below(std::size(kTexts))]);
      if (kind >= 8) {  // a mention, of the first account as often as of all the others, never of oneself
        const uint32_t whom = dice.Below(2) == 0 ? kFirstUin : kFirstUin + dice.Below(kLastUin - kFirstUin + 1);
        name.Bind(1, whom);
        if (whom != m.sender_uin && name.Step()) mentioned = name.ColumnText(0);
        name.Reset();
        if (!mentioned.isEmpty()) m.text = QStringLiteral("@") + mentioned + QStringLiteral(" ") + m.text;
      }
    }
    if (!AddMessage(db, m)) return false;
    source.Bind(1, static_cast<qint64>(m.id)).Bind(2, kHostClient).Bind(3, QStringLiteral("Zimo"));
    if (!source.Run()) return false;
    source.Reset();
    if (m.type == kMessageOriginal) originals.push_back(m.id);
    if (!mentioned.isEmpty()) {
      mention.Bind(1, static_cast<qint64>(m.id)).Bind(2, mentioned);
      if (!mention.Run()) return false;
      mention.Reset();
    }
  }
  // The topics of the messages make the hot list, the most talked about first.
  if (!db.Exec("INSERT INTO topics (text, hot) VALUES ('CityMarathon', 9), ('晚霞', 8), ('Astronomy', 7), "
               "('读书会', 6), ('Gardening', 5), ('今日天气', 4), ('音乐', 3) "
               "ON CONFLICT (text) DO UPDATE SET hot = excluded.hot"))
    return false;
  return transaction.Commit();
}

}  // namespace server

/*
 * Fills a store once with a generated world: accounts and profiles, then random follows, then
 * messages with their sources and mentions, and last the hot topics, all in one transaction. The
 * follows must come before the messages, because the last two messages are sent by somebody the
 * first account follows. While messages are made, `written` and `used` track the texts already
 * handed out, and `originals` collects the ids that later rebroadcasts and comments may answer.
 * The first message id doubles as the mark that the world exists.
 */
#include "server/demo/demo_world.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include "server/handlers/short_links.h"
#include "server/store/database.h"
#include "server/store/microblog_tables.h"

namespace server {

namespace {

// The strings are pointers to UTF-16 literals, which live as long as the program and end in a
// zero, as QString::fromUtf16 needs when it gets no length. `account` becomes the account_id, the
// name that mentions are written with.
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

// Both ends are included, so a random person is kFirstUin plus a draw below kLastUin - kFirstUin +
// 1, which is 40. kPeople has to supply the uins from 10006 up to the last one without a gap, or
// messages could come from a sender with no account row.
constexpr uint32_t kFirstUin = kDemoFirstUin, kLastUin = kDemoLastUin;
constexpr uint64_t kFirstMessageId = kDemoFirstMessageId;
constexpr int kMessageCount = kDemoMessageCount;
// The client number that the host publishes with.
constexpr uint32_t kHostClient = 1;
// This is 518400 seconds; divided among 360 messages it leaves 1440 seconds, or 24 minutes,
// between one message and the next.
constexpr uint32_t kSpanSeconds = 6 * 24 * 3600;  // the last six days

// Pieces that the messages are made of: each holds a topic, a mention, a link or a face somewhere.
constexpr const char16_t* kTexts[] = {
    u"Morning run along the river, 8 km done /smile",
    u"今天的晚霞太美了 #晚霞# /love",
    u"Reading a great book about the history of maps. Recommendations welcome!",
    u"新开的面馆味道不错，推荐给大家 /laugh",
    u"Anyone going to the #CityMarathon# this weekend?",
    u"周末去爬山，天气刚刚好。 #周末去哪儿#",
    u"Found this guide on sourdough: http://bread.example.org/guide /cool",
    u"#读书会# 本周读《百年孤独》，欢迎加入",
    u"The tram was late again :( but the sunrise made up for it",
    u"刚学会做红烧肉，第一次就成功了 #红烧肉# /wink",
    u"Our community garden has tomatoes at last #Gardening#",
    u"推荐一个好用的笔记软件 http://notes.example.com",
    u"Rain all day. Perfect for tea and drawing. #Rainy days# /smile",
    u"#今日天气# 北京晴，适合出门",
    u"New chess puzzle posted, can you solve it in three moves? #Chess puzzles#",
    u"地铁上看到有人在读诗集，很温暖。",
    u"Night sky was so clear, saw Jupiter and four moons! #Astronomy#",
    u"家里的多肉又开花了 /love",
    u"Weekend plan: fix the old chair, then a long walk. #Weekend walks#",
    u"这首歌单曲循环了一整天 #音乐#",
    u"Tried the new dumpling place downtown, five stars #Street food# /laugh",
    u"骑车上班第一百天，打卡！ #Cycling to work#",
    u"#Museum night# the map room was wonderful http://museum.example.org",
    u"学校运动会，孩子们都很开心 /smile",
    u"Walked along the river after work, the herons were back /smile",
    u"傍晚的晚霞映在湖面上，像一幅油画",
    u"Night sky over the hills: the Milky Way, clear as a map #Astronomy#",
    u"今天带孩子去爬山，他自己走完了全程 /laugh",
    u"The community garden swap is on Saturday, bring your seedlings #Gardening#",
    u"阳台上的多肉终于晒成了粉色",
    u"Cycled along the river to the old mill and back, 30 km /cool",
    u"第一次去郊外爬山露营，星星特别多",
    u"Finished a 1000-piece puzzle of a lighthouse. Never again. Maybe.",
    u"楼下新开了一家书店，可以坐一下午 #读书会#",
    u"Baked rye bread today, the crust sings when it cools #Sourdough#",
    u"地铁换乘太挤了，明天早点出门",
    u"Learning to tie sailing knots: bowline done, clove hitch next",
    u"今天的云特别低，整个城市像在雾里 #今日天气#",
    u"Two new chess openings this week, both lost me the game :(",
    u"菜市场的樱桃上市了，买了一大袋 /love",
    u"Repaired a 1970s radio, it plays the evening news again",
    u"周五晚上桌游局，狼人杀玩到半夜",
    u"Morning swim before the office, the pool was all mine",
    u"练了一个月吉他，终于能弹完一首歌了 #音乐#",
    u"The library has a new reading room with a view of the park",
    u"今天学会了包饺子，形状还需要练习 /wink",
    u"Saw a woodpecker in the schoolyard, the kids went quiet for once",
    u"给老木头椅子刷了一层清漆，颜色刚刚好",
    u"Tea tasting at the corner shop: the smoky one wins #Tea time#",
    u"夜跑五公里，路灯下的人比白天还多",
    u"Translated a short poem three ways, each one says something else",
    u"新买的相机镜头到了，周末去公园试拍 #Photography tips#",
    u"Night shift done, the city is waking up as I go to sleep",
    u"邻居送来自己种的番茄，特别甜 /smile",
    u"Our choir sings in the old church on Sunday, all are welcome",
    u"今天第一次尝试做陶艺，做了一个歪歪的杯子",
    u"Watched the boats come in at the harbour, the gulls were loud",
    u"公司楼下的桂花开了，整条街都是香的",
    u"Found a first edition of a map book at the flea market http://maps.example.org",
    u"小区里的流浪猫生了四只小猫 /love",
    u"Planted garlic for next summer, now the waiting begins #Gardening#",
    u"周末整理了旧照片，找到了小学毕业照",
    u"Made dumplings from my grandmother's recipe, almost as good as hers",
    u"今晚的月亮又大又圆，适合散步",
    u"Trying to speak only Spanish at home this week. Day two: tired. #New year plans#",
    u"高铁上看完了一整本小说，时间过得真快",
    u"The bakery on the corner gave us yesterday's buns for free /laugh",
    u"骑行到海边，看了一场日落",
    u"Built a bird box with my daughter for #The longest topic name of the week, about every small and large thing "
    u"that happened in the city#",
    u"今天下了第一场雪，孩子们在楼下堆雪人",
    u"Our team won the Friday five-a-side, first time this season",
    u"在家做了一次火锅，朋友们都说好吃 /laugh",
};
// Replies for rebroadcasts and comments. Unlike kTexts, these are drawn freely and may repeat.
constexpr const char16_t* kComments[] = {
    u"Looks great!",
    u"太棒了 /smile",
    u"Count me in!",
    u"同意",
    u"Thanks for sharing :)",
    u"好羡慕 /love",
    u"Where is this?",
    u"下次一起去",
    u"Nice one /cool",
    u"哈哈哈 /laugh",
    u"So true.",
    u"学到了",
    u"I want to try that",
    u"周末约起来",
    u"Beautiful colours",
    u"真厉害",
    u"Same here!",
    u"求地址",
    u"Well done!",
    u"拍得真好",
};

// A small fixed generator, so that every first start makes the same world.
class Dice {
 public:
  // Steps the state by a multiplication and an addition; unsigned arithmetic wraps modulo 2^64, so
  // the overflow is well defined. The shift keeps the top 31 bits, since the low bits of such a
  // generator repeat after short periods. Results run from 0 to 2147483647.
  uint32_t Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state_ >> 33);
  }
  // Gives 0 to n - 1, so Below(6) gives 0 to 5. `n` must not be zero, as the remainder would then
  // be undefined; draws from `originals` therefore need it to hold an entry.
  uint32_t Below(uint32_t n) { return Next() % n; }

 private:
  // The fixed start value makes the draws repeat from run to run. One Dice serves the follows and
  // the messages in turn, so adding, removing or reordering a draw shifts what the later ones are
  // used for.
  uint64_t state_ = 20261228;
};

// The newest message of the world, at the head of a newcomer's timeline: one plain line, no picture; and the
// newest mention of the first account, with a picture.
constexpr int kNewestText = 15, kNewestMentionText = 24;

// Marks the text at this index as handed out and returns the index unchanged. `written` and `used`
// must change together, because FreeText looks at the one and OnTime at the other. The index has
// to lie within kTexts; nothing here checks it.
int TakeText(int text, std::vector<bool>& written, size_t& used) {
  written[static_cast<size_t>(text)] = true;
  ++used;
  return text;
}

// The drawn text, or the next one not written yet after it; -1 when all are.
int FreeText(uint32_t drawn, std::vector<bool>& written, size_t& used) {
  // Goes round the array once at most, wrapping at its end: with 72 texts, a draw of 70 tries 70,
  // 71, 0, 1 and so on.
  for (size_t step = 0; step < written.size(); ++step) {
    const size_t i = (drawn + step) % written.size();
    // The two texts kept for the last two messages are passed over as if they were written, so -1
    // can come back while they are still free. If a draw of 14 finds its text taken, it skips 15
    // as well and tries 16.
    if (written[i] || static_cast<int>(i) == kNewestText || static_cast<int>(i) == kNewestMentionText) continue;
    return TakeText(static_cast<int>(i), written, used);
  }
  return -1;
}

// Whether the `n`th message may say something new: the texts are spread over the whole span.
bool OnTime(int n, size_t used) { return used * kDemoMessageCount <= static_cast<size_t>(n) * std::size(kTexts); }

}  // namespace

bool SeedDemoWorld(Database& db) {
  // One row is enough to look for: the messages are written in the same transaction as the rest,
  // so the first id is committed together with the whole world.
  Statement seeded = db.Prepare("SELECT 1 FROM messages WHERE id = ?1");
  seeded.Bind(1, static_cast<qint64>(kFirstMessageId));
  if (seeded.Step()) return true;  // seeded on an earlier start

  Transaction transaction(db);
  Statement account = db.Prepare("INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?3)");
  Statement profile = db.Prepare("INSERT OR IGNORE INTO profiles (uin, introduction) VALUES (?1, ?2)");
  for (const Person& p : kPeople) {
    account.Bind(1, p.uin).Bind(2, QString::fromUtf16(p.account)).Bind(3, QString::fromUtf16(p.nick));
    profile.Bind(1, p.uin).Bind(2, QString::fromUtf16(p.introduction));
    // Any failed write returns here, before the commit at the end; the later steps do the same.
    if (!account.Run() || !profile.Run()) return false;
    account.Reset();
    profile.Reset();
  }

  // Everybody follows a handful of others; the first account follows many, so that its timeline is lively.
  Dice dice;
  Statement follow = db.Prepare("INSERT OR IGNORE INTO follows (uin, idol_uin, since) VALUES (?1, ?2, ?3)");
  // Read once, so that all follows and messages are placed relative to the same moment.
  const uint32_t now = static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch());
  for (uint32_t uin = kFirstUin; uin <= kLastUin; ++uin) {
    // This is the number of draws, not of follows: the others get 4 to 9 draws, and a draw of
    // oneself is skipped without a replacement.
    const uint32_t count = uin == kFirstUin ? 24 : 4 + dice.Below(6);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t idol = kFirstUin + dice.Below(kLastUin - kFirstUin + 1);
      if (idol == uin) continue;
      // The follow dates from 6 to just under 36 days ago, so none made here is later than the
      // first message of the world.
      follow.Bind(1, uin).Bind(2, idol).Bind(3, now - kSpanSeconds - dice.Below(3600 * 24 * 30));
      if (!follow.Run()) return false;
      follow.Reset();
    }
  }

  // Messages over the last days, oldest first: originals, and rebroadcasts and comments of earlier ones.
  std::vector<uint64_t> originals;
  // Finds whom the first account followed last; of equal times the lowest uin wins. That person
  // sends the two closing messages, which puts them in the first account's timeline. Without any
  // follow, the next uin, 10002, stands in.
  Statement idol = db.Prepare("SELECT idol_uin FROM follows WHERE uin = ?1 ORDER BY since DESC, idol_uin LIMIT 1");
  idol.Bind(1, kFirstUin);
  const uint32_t newest_sender = idol.Step() ? static_cast<uint32_t>(idol.ColumnInt(0)) : kFirstUin + 1;
  std::vector<bool> written(std::size(kTexts), false);  // each text is somebody's once
  // OnTime weighs this against the message index: 360 messages over 72 texts allow one new text
  // per five messages. With one text used, messages 1 to 4 are refused and message 5 may take the
  // second.
  size_t used = 0;
  Statement name = db.Prepare("SELECT account_id FROM accounts WHERE uin = ?1");
  // Turns the account id back into a uin inside the insert; an id that no account has selects
  // nothing and adds no row.
  Statement mention =
      db.Prepare("INSERT OR IGNORE INTO mentions (message_id, uin) SELECT ?1, uin FROM accounts WHERE account_id = ?2");
  // The demo people write from the same host as the user, so that their rows name it as the user's own do.
  Statement source =
      db.Prepare("INSERT OR REPLACE INTO message_sources (message_id, client, describe) VALUES (?1, ?2, ?3)");
  for (int i = 0; i < kMessageCount; ++i) {
    // The branch for new texts sets neither type nor root, so it depends on a fresh NewMessage
    // being an original.
    NewMessage m;
    // Ids and times rise together, from 7000000001 to 7000000360, with the oldest message first.
    m.id = kFirstMessageId + static_cast<uint64_t>(i);
    m.sender_uin = kFirstUin + dice.Below(kLastUin - kFirstUin + 1);
    m.time = now - kSpanSeconds + static_cast<uint32_t>(static_cast<uint64_t>(kSpanSeconds) * i / kMessageCount);
    // Splits the messages by tenths: 0 and 1 rebroadcast, 2 and 3 comment, 4 to 9 try for a new
    // text, and of these 8 and 9 also try to mention someone.
    const uint32_t kind = dice.Below(10);
    QString mentioned;
    if (!originals.empty() && kind < 2) {
      m.type = kMessageRebroadcast;
      // The root is drawn from originals only, and the parent is the same message, so no chain of
      // answers to answers arises.
      m.root_id = originals[dice.Below(static_cast<uint32_t>(originals.size()))];
      m.parent_id = m.root_id;
      m.text = QString::fromUtf16(kComments[dice.Below(std::size(kComments))]);
    } else if (!originals.empty() && kind < 4) {
      m.type = kMessageComment;
      m.root_id = originals[dice.Below(static_cast<uint32_t>(originals.size()))];
      m.parent_id = m.root_id;
      m.text = QString::fromUtf16(kComments[dice.Below(std::size(kComments))]);
    } else if (const int text = OnTime(i, used) ? FreeText(dice.Below(std::size(kTexts)), written, used) : -1;
               text < 0) {
      // The texts last the six days, each written once: in between the world answers what is there.
      m.type = kind % 2 ? kMessageRebroadcast : kMessageComment;
      // `originals` can't be empty here: message 0 passes OnTime with nothing used and finds a
      // free text, so it is an original, and each later message finds at least that one.
      m.root_id = originals[dice.Below(static_cast<uint32_t>(originals.size()))];
      m.parent_id = m.root_id;
      m.text = QString::fromUtf16(kComments[dice.Below(std::size(kComments))]);
    } else {
      m.text = QString::fromUtf16(kTexts[text]);
      if (kind >= 8) {  // a mention, of the first account as often as of all the others, never of oneself
        const uint32_t whom = dice.Below(2) == 0 ? kFirstUin : kFirstUin + dice.Below(kLastUin - kFirstUin + 1);
        name.Bind(1, whom);
        // When the draw hits the sender, or no account is found, `mentioned` stays empty, and
        // below neither the prefix nor the mentions row is written.
        if (whom != m.sender_uin && name.Step()) mentioned = name.ColumnText(0);
        // SQLite takes new bindings only on a statement that has been reset, so this runs whether
        // or not a row was found.
        name.Reset();
        if (!mentioned.isEmpty()) m.text = QStringLiteral("@") + mentioned + QStringLiteral(" ") + m.text;
      }
    }
    // Overrides what was drawn above for the last two indexes, 358 and 359. Type, root, parent and
    // mention are all set again, because the draw may have made a rebroadcast or named somebody
    // else. Index 358 mentions the first account, and 359, the newest, mentions nobody.
    if (i >= kMessageCount - 2) {  // the heads of the first account's timeline and of its @me page
      const bool newest = i == kMessageCount - 1;
      m.type = kMessageOriginal;
      m.root_id = m.parent_id = 0;
      m.sender_uin = newest_sender;
      m.text = QString::fromUtf16(kTexts[TakeText(newest ? kNewestText : kNewestMentionText, written, used)]);
      mentioned.clear();
      name.Bind(1, kFirstUin);
      if (!newest && name.Step()) mentioned = name.ColumnText(0);
      name.Reset();
      if (!mentioned.isEmpty()) m.text = QStringLiteral("@") + mentioned + QStringLiteral(" ") + m.text;
    }
    // As the service stores what is published: its web addresses as short links.
    if (!ShortenWebAddresses(db, m.text) || !AddMessage(db, m)) return false;
    source.Bind(1, static_cast<qint64>(m.id)).Bind(2, kHostClient).Bind(3, QStringLiteral("Zimo"));
    if (!source.Run()) return false;
    source.Reset();
    // Added only after the message is stored, so an answer can point only to a message that is
    // already there.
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

/*
 * Opens the plug-in's windows for the host, each in a slot of its own. An Open method first asks
 * Reuse for the window already standing; failing that, it creates the control, gets a placed but
 * unshown window from MakeWindow, builds the control in it and shows it. The slot is filled last,
 * so a failed opening leaves it empty and the next call starts afresh. Data that comes late
 * arrives through one-shot callbacks, which hold the window by reference and test that it is still
 * open. CloseAll, which the destructor runs too, takes everything down.
 */
#include "zimo/windows/plugin_windows.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "discover/api/geography_area_service.h"
#include "discover/api/tag_codec.h"
#include "discover/api/tag_users_logic_mgr.h"
#include "net/api/reply_callback.h"
#include "platform/com/object.h"
#include "platform/corekit/callback_key.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/block_list.h"
#include "platform/services/contact.h"
#include "platform/services/idol_list.h"
#include "platform/services/mv_core.h"
#include "platform/services/skrib_singleton_service.h"
#include "platform/services/user_record_service.h"
#include "social/api/user_recommand_mgr.h"
#include "ui/base/api/fellow_user_strip.h"
#include "ui/hall/api/broadcast_hall_page.h"
#include "ui/hall/api/people_pages.h"
#include "ui/lists/api/list_btn_popup.h"
#include "ui/profile/api/invite_win.h"
#include "ui/profile/api/user_recommend.h"
#include "ui/shell/api/frames.h"
#include "web/api/ad_frame.h"

namespace zimo {
namespace {

constexpr LONG kGap = 8;
// Half of this step is also FreePlace's tolerance for calling a place taken.
constexpr LONG kCascadeStep = 30;
constexpr LONG kEntryInset = 4;
constexpr LONG kLandingWidth = 560, kLandingHeight = 440;
// Sets the width of the people window, the number of cards shown and the number of people asked of
// the plug-in, so the three stay in step.
constexpr size_t kCards = 2;
// Goes into wReason of the records built here from host contacts; people named by the plug-in's
// own recommendation keep the record that came with them.
constexpr WORD kReasonHostContact = 1;
// The contact's mask bit that says he has a microblog account.
constexpr DWORD kMicroblogMaskType = 2, kMicroblogMaskBit = 18;
constexpr LONG kListButtonSize = 24;
constexpr LONG kPageWidth = 520, kPageHeight = 640;
constexpr LONG kFrameWidth = 360, kFrameHeight = 80, kFoundUserHeight = 110;
constexpr LONG kFormWidth = 360, kFormHeight = 250;
constexpr LONG kMembersFormHeight = 170;
constexpr LONG kStripWidth = 480, kStripHeight = 140;
// OpenAreaService looks up five children of this form by name and gives up if one is missing.
constexpr char16_t kAreaForm[] = u"sysxtml:Zimo\\AreaService.xml|AreaServiceForm";
constexpr char16_t kPeopleComing[] = u"Finding people for you to follow...";
constexpr char16_t kNobodyToFollow[] =
    u"None of your buddies is on the microblog, and nobody else can be recommended to you now.";
constexpr char16_t kNoBuddyLeft[] =
    u"None of your buddies on the microblog is left to follow, and nobody else can be recommended to you now.";
// A record of the fellow-user strip's list: one user under one tag.
constexpr Key<DWORD> kFellowUin{u"dwUin"};
constexpr Key<std::u16string> kFellowTag{u"strTagName"};
// The order must match the edit fields in OpenAreaService, which pairs fields and keys by index;
// the same keys read the codes back.
const Key<std::u16string> kAreaKeys[] = {Key<std::u16string>{u"strCountry"}, Key<std::u16string>{u"strProvince"},
                                         Key<std::u16string>{u"strCity"}};

// Runs its step once the user records asked for have come, whatever the answer.
class RecordsThen final : public com::Object<IMVCallbackKey> {
 public:
  explicit RecordsThen(std::function<void()> step) : step_(std::move(step)) {}
  HRESULT OnCallback(LONG, UINT_PTR, IMVData*) override {
    // The step is moved out before it runs, so a second call finds nothing to do, and what the
    // step captured, a window for instance, is released when it returns instead of living as long
    // as this object.
    if (auto step = std::exchange(step_, nullptr)) step();
    return S_OK;
  }

 private:
  std::function<void()> step_;
};

// Hands the tags of the users asked for to its step once, whatever the answer.
class TagsThen final : public com::Object<ISkribReplyCallback> {
 public:
  explicit TagsThen(std::function<void(IMVArray*)> step) : step_(std::move(step)) {}
  HRESULT OnReply(LONG, IMVData* data) override {
    // Stays null when the answer carries no data or no list, so the step must accept null;
    // FellowList does.
    ComPtr<IMVArray> users;
    if (data) data->Get(TagLogicKey::kTagsForUsers, &users);
    if (auto step = std::exchange(step_, nullptr)) step(users.get());
    return S_OK;
  }

 private:
  std::function<void(IMVArray*)> step_;
};

// Hands one reply to its step once, whatever the answer.
class ReplyThen final : public com::Object<ISkribReplyCallback> {
 public:
  explicit ReplyThen(std::function<void(LONG, IMVData*)> step) : step_(std::move(step)) {}
  HRESULT OnReply(LONG result, IMVData* data) override {
    // OpenPeople relies on the single run: it may call OnReply itself after a failed request, and
    // a later reply then does nothing.
    if (auto step = std::exchange(step_, nullptr)) step(result, data);
    return S_OK;
  }

 private:
  std::function<void(LONG, IMVData*)> step_;
};

// One person's recommendation card, with the plug-in's list button under it; false when the card cannot be made.
bool AddPersonCard(IMVCore* core, ILWPanel* row, IMVData* recommend) {
  // The column stacks the card and its list button and is added to the row first, because both
  // controls are created inside it.
  auto column = Util::LW::Create<ILWPanel>();
  column->SetFlow(kFlowColumn);
  column->SetSpacing(kGap);
  row->AddChild(column.get());
  ComPtr<ISkribUserRecommendCtrl> card;
  if (FAILED(core->CreateInstance(CLSID_SkribUserRecommendCtrl, ISkribUserRecommendCtrl::kIid, card.PutVoid())) ||
      !card || FAILED(card->OnCreate(column.get(), nullptr))) {
    // Takes the empty column out again, so that it leaves no gap in the row and the caller can try
    // the next person.
    row->RemoveChild(column.get());
    return false;
  }
  // Must come before GetUin below, since the list button takes its user from the card, whichever
  // source the record came from.
  card->SetRecommendData(recommend);
  ComPtr<ISkribListButtonCtrl> lists;
  // The button is optional: if it cannot be made, the card stands alone and still counts as shown.
  if (SUCCEEDED(core->CreateInstance(CLSID_SkribListButtonCtrl, ISkribListButtonCtrl::kIid, lists.PutVoid())) &&
      lists && SUCCEEDED(lists->OnCreate(column.get(), nullptr))) {
    lists->SetUin(card->GetUin());
  }
  return true;
}

// A failed lookup counts as having no account.
bool HasMicroblog(DWORD uin) {
  int account = 0;
  return SUCCEEDED(Util::Contact::IsMaskFlagValid(uin, kMicroblogMaskType, kMicroblogMaskBit, &account)) && account;
}

// The contacts with a microblog account whom the user neither follows already nor has blocked, in their order.
std::vector<DWORD> ContactsToFollow(IMVCore* core, const std::vector<DWORD>& contacts) {
  ComPtr<IIdolList> idols;
  ComPtr<IBlockList> blocks;
  // The results are not checked here; the pointers are tested at each use. Without one of the
  // lists its flag stays FALSE, so that list filters nobody out.
  core->CreateInstance(IIdolList::kIid, IIdolList::kIid, idols.PutVoid());
  core->CreateInstance(IBlockList::kIid, IBlockList::kIid, blocks.PutVoid());
  std::vector<DWORD> out;
  for (DWORD uin : contacts) {
    BOOL idol = FALSE, blocked = FALSE;
    if (idols) idols->IsIdol(uin, &idol);
    if (blocks) blocks->IsBlocked(uin, &blocked);
    if (HasMicroblog(uin) && !idol && !blocked) out.push_back(uin);
  }
  return out;
}

// The tag texts of one user of the tag logic's answer.
std::vector<std::u16string> TagTexts(IMVData* user) {
  std::vector<std::u16string> out;
  ComPtr<IMVArray> tags;
  // A user without a tag list gives an empty vector, not an error.
  if (!user || !user->Get(TagKey::kListItems, &tags) || !tags) return out;
  for (DWORD t = 0; t < tags->GetCount(); ++t) {
    ComPtr<IMVData> tag;
    std::u16string text;
    if (tags->GetAt(t, &tag) && tag && tag->Get(TagKey::kContent, &text) && !text.empty()) out.push_back(text);
  }
  return out;
}

// The strip's list from the tag logic's answer for the user and her contacts: each contact once, under the first
// tag of his that she carries too, in the order of the answer.
ComPtr<IMVArray> FellowList(IMVArray* tags_of_users, DWORD self) {
  // For example, if she has the tags music and chess, a contact with go, chess and music is listed
  // under chess, and a contact with only go is left out. The list may be empty but is made even
  // for a null answer.
  ComPtr<IMVArray> list = Util::Data::CreateMVArray();
  // The contacts are gathered first and matched in a second pass, because her own record may stand
  // anywhere in the answer and her tags must be known before the first comparison.
  std::vector<std::pair<DWORD, ComPtr<IMVData>>> users;
  std::vector<std::u16string> own;
  for (DWORD i = 0; tags_of_users && i < tags_of_users->GetCount(); ++i) {
    ComPtr<IMVData> user;
    DWORD uin = 0;
    // Entries that cannot be read, or that have no uin or a zero one, are skipped.
    if (!tags_of_users->GetAt(i, &user) || !user || !user->Get(TagKey::kTagUin, &uin) || !uin) continue;
    if (uin == self) {
      // She goes only into the comparison, never into the list herself.
      own = TagTexts(user.get());
    } else if (std::none_of(users.begin(), users.end(), [&](const auto& known) { return known.first == uin; })) {
      users.emplace_back(uin, user);
    }
  }
  for (const auto& [uin, user] : users) {
    for (const std::u16string& text : TagTexts(user.get())) {
      // The texts must be equal to the letter; a difference in case makes them different tags.
      if (std::find(own.begin(), own.end(), text) == own.end()) continue;
      ComPtr<IMVData> record = Util::Data::CreateMVData();
      record->Set(kFellowUin, uin);
      record->Set(kFellowTag, text);
      list->Append(record);
      // Stops at the first shared tag, which keeps each contact to one record.
      break;
    }
  }
  return list;
}

}  // namespace

// Returns the open window of a slot, brought to the front, or null after emptying the slot, which
// tells the caller to build a new one. The pointer is borrowed; the slot keeps the reference.
ILWWindow* PluginWindows::Reuse(ComPtr<ILWWindow>& held) {
  // Starts as TRUE so that a window whose state cannot be read counts as closed.
  BOOL closed = TRUE;
  if (held && SUCCEEDED(held->IsClosed(&closed)) && !closed) {
    held->BringToFront();
    return held.get();
  }
  held.Reset();
  return nullptr;
}

// Beside the owner; while another of these windows stands there, one step down and to the right of it, as the
// publishing windows cascade, so that each title shows.
POINT PluginWindows::FreePlace(ILWWindow* owner) {
  // Stays all zero without an owner, which puts the first window at (8, 0).
  RECT at{};
  if (owner) owner->GetWindowRect(&at);
  POINT place{at.right + kGap, at.top};
  // A new window slot must be added here and in CloseAll, or other windows may open on top of its
  // window and it outlives CloseAll.
  const ComPtr<ILWWindow>* held[] = {
      &landing_,      &landing_messages_, &people_,     &person_hall_,  &just_looking_,       &hot_events_,
      &area_service_, &invite_frame_,     &found_user_, &fellow_users_, &list_members_window_};
  std::vector<ILWWindow*> standing;
  for (const ComPtr<ILWWindow>* window : held) standing.push_back(window->get());
  // This window is held by its own object, not in a slot, so it is added separately.
  if (my_tags_) standing.push_back(my_tags_->Shown());
  // Each move starts another pass, because a window checked earlier may stand on the new place.
  // With an owner whose right edge is 1000 and top 100, the first place is (1008, 100); windows
  // there and at (1038, 130) push the next one to (1068, 160). The loop ends because the place
  // only moves on by 30, so a window can block it at most once.
  for (bool taken = true; taken;) {
    taken = false;
    for (ILWWindow* window : standing) {
      BOOL closed = TRUE;
      RECT r{};
      // Empty slots, closed windows and windows that cannot be measured block nothing. A place is
      // taken only when both corners differ by less than 15 pixels on each axis, so a window the
      // user has dragged away frees its place.
      if (!window || FAILED(window->IsClosed(&closed)) || closed || FAILED(window->GetWindowRect(&r)) ||
          std::abs(r.left - place.x) >= kCascadeStep / 2 || std::abs(r.top - place.y) >= kCascadeStep / 2)
        continue;
      place = POINT{place.x + kCascadeStep, place.y + kCascadeStep};
      taken = true;
    }
  }
  return place;
}

// The window comes back unshown and in no slot; the caller fills it, shows it and stores it, or
// closes it when filling fails. Null means that it could not be created.
ComPtr<ILWWindow> PluginWindows::MakeWindow(ILWWindow* owner, LONG width, LONG height, const char16_t* title) {
  auto window = Util::LW::Create<ILWWindow>();
  const POINT at = FreePlace(owner);
  if (!window || FAILED(window->Create(owner, RECT{at.x, at.y, at.x + width, at.y + height}, kWindowNormal)))
    return nullptr;
  QueryAs<ILWElement>(window.get())->SetAttribute(u"escapeCloses", u"true");  // they have no buttons of their own
  window->SetTitle(title);
  return window;
}

ILWWindow* PluginWindows::OpenLanding(ILWWindow* owner) {
  return OpenFrame(owner, CLSID_SkribAdFrame, kLanding, landing_);
}

ILWWindow* PluginWindows::OpenLandingMessages(ILWWindow* owner) {
  return OpenFrame(owner, CLSID_SkribAdFrame2, kLandingMessages, landing_messages_);
}

ILWWindow* PluginWindows::OpenFrame(ILWWindow* owner, REFCLSID frame_class, const char16_t* title,
                                    ComPtr<ILWWindow>& held) {
  if (ILWWindow* open = Reuse(held)) return open;
  ComPtr<ISkribFrame> frame;
  // The frame is created before the window, so a class that cannot be made leaves no empty window
  // behind.
  if (!core_ || FAILED(core_->CreateInstance(frame_class, ISkribFrame::kIid, frame.PutVoid())) || !frame)
    return nullptr;
  ComPtr<ILWWindow> window = MakeWindow(owner, kLandingWidth, kLandingHeight, title);
  if (!window) return nullptr;
  if (FAILED(frame->OnCreate(window.get(), nullptr))) {
    window->CloseWindow(FALSE);
    return nullptr;
  }
  window->ShowWindow(kShowNormal);
  // Tells the frame that its tab is selected, since no tab bar does so here; it comes after the
  // window is shown.
  frame->OnSkribTabSelected(TRUE);
  held = window;
  return held.get();
}

ILWWindow* PluginWindows::OpenPeople(ILWWindow* owner, const std::vector<DWORD>& uins) {
  if (ILWWindow* open = Reuse(people_)) return open;
  if (!core_) return nullptr;
  // Two cards need three gaps across: left, middle and right. Down, the three are the top margin,
  // the space between card and list button, and the bottom margin.
  ComPtr<ILWWindow> window = MakeWindow(owner, kCards * kRecommendCardWidth + (kCards + 1) * kGap,
                                        kRecommendCardHeight + kListButtonSize + 3 * kGap, kPeople);
  if (!window) return nullptr;
  auto row = Util::LW::Create<ILWPanel>();
  row->SetAnchor(u"FILL");
  row->SetMargin(RECT{kGap, kGap, kGap, kGap});
  row->SetFlow(kFlowRow);
  row->SetSpacing(kGap);
  window->AddChild(row.get());
  const std::vector<DWORD> contacts = ContactsToFollow(core_.get(), uins);
  // Here a card that cannot be made still uses up its turn, unlike in the reply below, where the
  // next person is tried.
  for (size_t i = 0; i < kCards && i < contacts.size(); ++i) {
    ComPtr<IMVData> recommend = Util::Data::CreateMVData();
    recommend->SetAs(u"dwUin", contacts[i]);
    recommend->SetAs(u"wReason", kReasonHostContact);
    AddPersonCard(core_.get(), row.get(), recommend.get());
  }
  if (contacts.empty()) {
    // Without host contacts to follow the plug-in's own recommendation names the people, as on its home page; the
    // window says so while it comes, and why it stays empty when nobody comes.
    auto note = Util::LW::Create<ILWStatic>();
    note->SetAnchor(u"TOPLEFT,RIGHT");
    note->SetText(kPeopleComing);
    row->AddChild(note.get());
    ComPtr<ISkribSingletonService> singletons;
    ComPtr<ISkribUserRecommandMgr> recommend;
    if (SUCCEEDED(core_->QueryService(ISkribSingletonService::kIid, singletons.PutVoid())) && singletons) {
      singletons->GetSingleton(ISkribUserRecommandMgr::kIid, ISkribUserRecommandMgr::kIid, recommend.PutVoid());
    }
    // Chosen now, while the contacts are at hand. This branch means that no contact passed the
    // filter, so if one of them has an account, all with accounts are followed or blocked already
    // and the text says none is left; otherwise none is on the microblog.
    const char16_t* nobody = std::any_of(uins.begin(), uins.end(), HasMicroblog) ? kNoBuddyLeft : kNobodyToFollow;
    // The captured references keep the window, row and note alive until the reply, which may come
    // after the user has closed the window; the test below then drops it.
    auto answer = com::Make<ReplyThen>([core = core_, window, row, note, nobody](LONG result, IMVData* reply) {
      BOOL closed = TRUE;
      if (FAILED(window->IsClosed(&closed)) || closed) return;
      // A failed result, an empty reply and a reply without users all end as no cards shown, which
      // puts the reason into the note.
      ComPtr<IMVArray> users =
          result == CALLBACK_RESULT_SUCCEED && reply ? reply->Value(RecommendKey::kUsers) : nullptr;
      size_t shown = 0;
      // Counts the cards made, not the users read, so if the first user's card fails, the second
      // and third can still fill the row.
      for (DWORD i = 0; users && i < users->GetCount() && shown < kCards; ++i) {
        ComPtr<IMVData> user;
        if (users->GetAt(i, &user) && user && AddPersonCard(core.get(), row.get(), user.get())) ++shown;
      }
      if (shown > 0) {
        row->RemoveChild(note.get());
      } else {
        note->SetText(nobody);
      }
      window->Invalidate(FALSE);
    });
    // When the request cannot even be started, a failed reply is fed in by hand, so the note does
    // not go on promising people.
    if (!recommend || FAILED(recommend->GetRecommandUser(kCards, nullptr, answer.get())))
      answer->OnReply(CALLBACK_RESULT_FAILED, nullptr);
  }
  window->ShowWindow(kShowNormal);
  people_ = window;
  return people_.get();
}

ILWWindow* PluginWindows::OpenPage(ILWWindow* owner, REFCLSID clsid, const char16_t* title) {
  const std::u16string_view name(title);
  // The slot is chosen by the title's text. Any title other than the person hall's or the hot
  // events' shares the just-looking slot, so a new page needs a slot of its own, or Reuse would
  // bring up the wrong window.
  ComPtr<ILWWindow>& held = name == kPersonHall ? person_hall_ : name == kHotEventsFirst ? hot_events_ : just_looking_;
  if (ILWWindow* open = Reuse(held)) return open;
  ComPtr<ILWControl> page;
  if (!core_ || FAILED(core_->CreateInstance(clsid, ILWControl::kIid, page.PutVoid())) || !page) return nullptr;
  ComPtr<ILWWindow> window = MakeWindow(owner, kPageWidth, kPageHeight, title);
  if (!window) return nullptr;
  if (FAILED(page->OnCreate(window.get(), nullptr))) {
    window->CloseWindow(FALSE);
    return nullptr;
  }
  window->ShowWindow(kShowNormal);
  held = window;
  return held.get();
}

ILWWindow* PluginWindows::OpenInviteFrame(ILWWindow* owner, DWORD uin) {
  if (ILWWindow* open = Reuse(invite_frame_)) return open;
  ComPtr<ILWControl> frame;
  if (!core_ || FAILED(core_->CreateInstance(CLSID_InvitePageFrame, ILWControl::kIid, frame.PutVoid())) || !frame)
    return nullptr;
  ComPtr<ILWWindow> window = MakeWindow(owner, kFrameWidth, kFrameHeight, kInviteFrame);
  if (!window) return nullptr;
  ComPtr<IMVData> init = Util::Data::CreateMVData();
  // The frame gets its contact when it is created, so the record must be ready before OnCreate.
  init->SetAs(u"dwParamUin", uin);
  if (FAILED(frame->OnCreate(window.get(), init.get()))) {
    window->CloseWindow(FALSE);
    return nullptr;
  }
  window->ShowWindow(kShowNormal);
  invite_frame_ = window;
  return invite_frame_.get();
}

ILWWindow* PluginWindows::OpenFoundUser(ILWWindow* owner, DWORD uin) {
  if (ILWWindow* open = Reuse(found_user_)) return open;
  ComPtr<ISkribFoundUserItem> item;
  if (!core_ || FAILED(core_->CreateInstance(CLSID_FoundUserItem, ISkribFoundUserItem::kIid, item.PutVoid())) || !item)
    return nullptr;
  ComPtr<ILWWindow> window = MakeWindow(owner, kFrameWidth, kFoundUserHeight, kFoundUser);
  if (!window) return nullptr;
  if (FAILED(item->OnCreate(window.get(), nullptr))) {
    window->CloseWindow(FALSE);
    return nullptr;
  }
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  record->SetAs(u"dwUin", uin);
  record->SetAs(u"strFrom", std::u16string(u"Your Zimo buddy"));
  // The item reads the contact's nick from the accounts the plug-in holds: fetch it first.
  auto fill = [item, record, window] {
    BOOL closed = TRUE;
    if (SUCCEEDED(window->IsClosed(&closed)) && !closed) item->SetData(record.get());
  };
  ComPtr<IUserRecordService> records;
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  uins->Append(uin);
  auto then = com::Make<RecordsThen>(fill);
  // Only S_OK leaves the filling to the callback; with any other result, or without the service,
  // the item is filled at once from whatever the plug-in already holds.
  if (FAILED(core_->QueryService(IUserRecordService::kIid, records.PutVoid())) || !records ||
      records->FetchUserRecords(uins.get(), then.get(), nullptr, 0) != S_OK)
    fill();
  window->ShowWindow(kShowNormal);
  found_user_ = window;
  return found_user_.get();
}

ILWWindow* PluginWindows::OpenFellowUsers(ILWWindow* owner, const std::vector<DWORD>& uins) {
  if (ILWWindow* open = Reuse(fellow_users_)) return open;
  ComPtr<ISkribScrollCtrl> strip;
  if (!core_ || FAILED(core_->CreateInstance(CLSID_SkribScrollCtrl, ISkribScrollCtrl::kIid, strip.PutVoid())) || !strip)
    return nullptr;
  ComPtr<ILWWindow> window = MakeWindow(owner, kStripWidth, kStripHeight, kFellowUsers);
  if (!window) return nullptr;
  if (FAILED(strip->OnCreate(window.get(), nullptr))) {
    window->CloseWindow(FALSE);
    return nullptr;
  }
  // The user's tags and her contacts' come from the plug-in's tag logic in one answer.
  const DWORD self = Util::Contact::GetSelfUin();
  // The list is handed over only when somebody shares a tag; otherwise the strip stays as it was
  // created.
  auto fill = [strip, window, self](IMVArray* tags_of_users) {
    BOOL closed = TRUE;
    ComPtr<IMVArray> list = FellowList(tags_of_users, self);
    if (SUCCEEDED(window->IsClosed(&closed)) && !closed && list->GetCount() > 0) strip->SetUserList(list.get());
  };
  ComPtr<IMVArray> asked = Util::Data::CreateMVArray();
  // Her own uin is asked for along with the contacts', since FellowList takes her tags from the
  // same answer.
  asked->Append(self);
  for (DWORD uin : uins) asked->Append(uin);
  ComPtr<ISkribTagUpdateForUsersLogicMgr> tags;
  ComPtr<IMVArray> known;
  auto then = com::Make<TagsThen>(fill);
  // S_FALSE is the one result after which the answer is awaited through the callback. With any
  // other, the strip is filled now from known, which is null when there are no contacts or no
  // service and then gives an empty list.
  if (uins.empty() || FAILED(core_->QueryService(ISkribTagUpdateForUsersLogicMgr::kIid, tags.PutVoid())) || !tags ||
      tags->UpdateTagForUsers(asked.get(), known.Put(), then.get()) != S_FALSE)
    fill(known.get());
  window->ShowWindow(kShowNormal);
  fellow_users_ = window;
  return fellow_users_.get();
}

ILWWindow* PluginWindows::OpenAreaService(ILWWindow* owner) {
  if (ILWWindow* open = Reuse(area_service_)) return open;
  ComPtr<IGeographyAreaService> service;
  if (!core_ ||
      FAILED(
          core_->CreateInstance(CLSID_MVSkribGeographyAreaService, IGeographyAreaService::kIid, service.PutVoid())) ||
      !service)
    return nullptr;
  ComPtr<IGeographyAreaSelectEvt> sink;
  auto provider = QueryAs<ISkribExtensionProvider>(service.get());
  // The sink is an extension of the service itself, so the area handed to it is the one whose
  // codes the service returns.
  if (!provider || FAILED(provider->GetExtension(IGeographyAreaSelectEvt::kIid, GUID_NULL, 0, sink.PutVoid())) || !sink)
    return nullptr;
  ComPtr<ILWWindow> window = MakeWindow(owner, kFormWidth, kFormHeight, kAreaService);
  if (!window) return nullptr;
  ILWElement* made = nullptr;
  ComPtr<ILWEdit> fields[3];
  ComPtr<ILWButton> ask;
  ComPtr<ILWStatic> shown;
  ILWFrame* root = window.get();
  const HRESULT loaded = Util::LW::RawCreateLWElementByXtml(kAreaForm, &made, window.get(), {}, 0);
  // Adopted before the result is checked, so the element's reference is released on the failing
  // path too.
  ComPtr<ILWElement> form = ComPtr<ILWElement>::Adopt(made);
  if (FAILED(loaded) || !lw::FindChildAs(root, u"AreaCountry", &fields[0]) ||
      !lw::FindChildAs(root, u"AreaProvince", &fields[1]) || !lw::FindChildAs(root, u"AreaCity", &fields[2]) ||
      !lw::FindChildAs(root, u"AreaCodesBtn", &ask) || !lw::FindChildAs(root, u"AreaCodesText", &shown)) {
    window->CloseWindow(FALSE);
    return nullptr;
  }
  // The names typed go to the service as an area picked in the host; its codes come back.
  auto relay = lw::MakeControlEventRelay([service, sink, fields, shown](DWORD, ILWElement*, IMVData*) {
    ComPtr<IMVData> area = Util::Data::CreateMVData();
    for (int i = 0; i < 3; ++i) {
      std::u16string text;
      fields[i]->GetText(&text);
      area->Set(kAreaKeys[i], text);
    }
    sink->OnAreaSelected(area.get());
    ComPtr<IMVData> codes = Util::Data::CreateMVData();
    service->GetSelectedArea(codes.get());
    std::u16string line = u"Codes:";
    // Codes 1, 2 and 3 show as: Codes: “1” “2” “3”. The quotes make an empty code visible.
    for (const auto& key : kAreaKeys) line += u" \u201c" + codes->Value(key) + u"\u201d";
    shown->SetText(line);
    return S_OK;
  });
  if (auto events = QueryAs<ILWControlEvents>(ask.get())) events->AdviseEvent(ToId(ControlEvent::kClick), relay.get());
  // Reuse drops only a closed window, so the relay of the previous form may still be held here and
  // is reset before the new one takes its place.
  if (area_relay_) lw::ResetRelay(area_relay_.get());
  area_relay_ = ComPtr<IUnknown>(relay.get());
  window->ShowWindow(kShowNormal);
  area_service_ = window;
  return area_service_.get();
}

void PluginWindows::ShowListEntry(LONG right, LONG y) {
  if (!list_entry_) {
    ComPtr<IListEntryWnd> entry;
    // The entry is stored only once it has been created fully, so a failure is tried again at the
    // next call.
    if (!core_ || FAILED(core_->CreateInstance(CLSID_ListEntryWnd, IListEntryWnd::kIid, entry.PutVoid())) || !entry ||
        FAILED(entry->OnCreate(nullptr, nullptr)))
      return;
    list_entry_ = entry;
  }
  // The entry opens a few pixels left of the point it is given.
  SIZE size{};
  list_entry_->GetSize(&size);
  // With the right edge at 1000 and an entry 200 wide, the point given is 804. The size is read at
  // each call, so the edge stays aligned if the width changes.
  list_entry_->ShowAt(right - size.cx + kEntryInset, y);
}

ILWWindow* PluginWindows::OpenListMembers(ILWWindow* owner) {
  if (ILWWindow* open = Reuse(list_members_window_)) return open;
  // The form object outlives its window, so the one left from a closed window is closed before it
  // is replaced. A failure below also leaves a form here, which the next call clears the same way.
  if (list_members_) list_members_->Close();
  list_members_ = std::make_unique<ListMembersForm>(core_.get());
  ComPtr<ILWWindow> window = MakeWindow(owner, kFormWidth, kMembersFormHeight, kListMembers);
  if (!window) return nullptr;
  if (!list_members_->Fill(window.get())) {
    window->CloseWindow(FALSE);
    return nullptr;
  }
  window->ShowWindow(kShowNormal);
  list_members_window_ = window;
  return list_members_window_.get();
}

ILWWindow* PluginWindows::OpenMyTags(ILWWindow* owner) {
  // Made at the first use and kept when its window closes; whether a window stands is asked of the
  // object itself through Shown.
  if (!my_tags_) my_tags_ = std::make_unique<MyTagsWindow>(core_.get());
  if (ILWWindow* open = my_tags_->Shown()) {
    open->BringToFront();
    return open;
  }
  return my_tags_->Open(owner, FreePlace(owner));
}

// Everything here is made on demand and core_ is kept, so windows can be opened again afterwards.
// A second call finds nothing left to close.
void PluginWindows::CloseAll() {
  if (my_tags_) my_tags_->Close();
  my_tags_.reset();
  if (list_members_) list_members_->Close();
  list_members_.reset();
  // The relay is reset before its window is closed below, and with it goes this object's
  // reference.
  if (area_relay_) lw::ResetRelay(area_relay_.get());
  area_relay_.Reset();
  for (ComPtr<ILWWindow>* held :
       {&landing_, &landing_messages_, &people_, &person_hall_, &just_looking_, &hot_events_, &area_service_,
        &list_members_window_, &invite_frame_, &found_user_, &fellow_users_}) {
    // Reuse serves here as the test for an open window; it empties the slot of a closed one, so
    // CloseWindow is called only on windows still standing.
    if (Reuse(*held)) (*held)->CloseWindow(FALSE);
    held->Reset();
  }
  if (list_entry_) list_entry_->CloseWindow(FALSE);
  list_entry_.Reset();
}

}  // namespace zimo

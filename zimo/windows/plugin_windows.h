#pragma once
// Windows of the plug-in that only the host opens, offered from the main panel's
// "More" menu: the two landing pages that a user without a microblog account is shown,
// cards that recommend the user's host contacts who have accounts, each with the
// plug-in's list button under it, the person hall,
// the just-looking page, the hot-events page's first form, a form that hands the plug-in's area service an area picked
// in the host, the user's list entry, and the form that opens the member windows of
// the user's lists, and the strip of the host contacts who share one of the user's own tags. Each opens once; asked
// again, the open one comes to the front. UI thread only.

#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/lw/api/window.h"
#include "ui/lists/api/list_entry_wnd.h"
#include "zimo/windows/list_members_form.h"
#include "zimo/windows/my_tags_window.h"

struct IMVCore;

namespace zimo {

class PluginWindows {
 public:
  /// The menu's entries, in order.
  static constexpr char16_t kLanding[] = u"Landing page";
  static constexpr char16_t kLandingMessages[] = u"Landing page with messages";
  static constexpr char16_t kPeople[] = u"People to follow";
  static constexpr char16_t kPersonHall[] = u"Person hall";
  static constexpr char16_t kJustLooking[] = u"Just looking";
  static constexpr char16_t kHotEventsFirst[] = u"Hot events (first form)";
  static constexpr char16_t kAreaService[] = u"Area service";
  static constexpr char16_t kLists[] = u"My lists";
  static constexpr const char16_t* kListMembers = ListMembersForm::kTitle;
  static constexpr char16_t kInviteFrame[] = u"Invite a contact";
  static constexpr char16_t kFoundUser[] = u"Found user";
  static constexpr char16_t kFellowUsers[] = u"People who share your tags";

  explicit PluginWindows(IMVCore* core) : core_(core) {}
  ~PluginWindows() { CloseAll(); }
  PluginWindows(const PluginWindows&) = delete;
  PluginWindows& operator=(const PluginWindows&) = delete;

  /// The landing frame in a window beside `owner`, told it is shown.
  ILWWindow* OpenLanding(ILWWindow* owner);
  /// The second landing frame, with famous users and recent messages, the same way.
  ILWWindow* OpenLandingMessages(ILWWindow* owner);
  /// Recommendation cards for the first two of `uins`, the user's host contacts, who have a
  /// microblog account that the user neither follows nor has blocked; without any, for the first
  /// two people the plug-in recommends, or a line that says why none shows.
  ILWWindow* OpenPeople(ILWWindow* owner, const std::vector<DWORD>& uins);
  /// A page of the plug-in made by its class id (the person hall, the just-looking page,
  /// the hot-events page's first form).
  ILWWindow* OpenPage(ILWWindow* owner, REFCLSID clsid, const char16_t* title);
  /// The host's form: names in, the area service's codes shown back.
  ILWWindow* OpenAreaService(ILWWindow* owner);
  /// The user's list entry under a screen point, its right edge there (the menu button's, clear of the panel's scroll
  /// bar beside it); made once and kept.
  void ShowListEntry(LONG right, LONG y);
  /// The form that opens the plug-in's member windows for the user's own lists.
  ILWWindow* OpenListMembers(ILWWindow* owner);
  /// The one-contact invitation frame for `uin`, a contact without a microblog account.
  ILWWindow* OpenInviteFrame(ILWWindow* owner, DWORD uin);
  /// A found-user item showing `uin`, a contact with an account.
  ILWWindow* OpenFoundUser(ILWWindow* owner, DWORD uin);
  /// The plug-in's fellow-user strip over those of `uins`, the user's host contacts, who
  /// carry one of her own tags, each under every such tag.
  ILWWindow* OpenFellowUsers(ILWWindow* owner, const std::vector<DWORD>& uins);
  /// The "My tags" window that the header's tag opens, in the same row of places beside `owner`.
  ILWWindow* OpenMyTags(ILWWindow* owner);
  void CloseAll();

 private:
  ILWWindow* Reuse(ComPtr<ILWWindow>& held);
  ComPtr<ILWWindow> MakeWindow(ILWWindow* owner, LONG width, LONG height, const char16_t* title);
  POINT FreePlace(ILWWindow* owner);
  ILWWindow* OpenFrame(ILWWindow* owner, REFCLSID frame_class, const char16_t* title, ComPtr<ILWWindow>& held);

  ComPtr<IMVCore> core_;
  ComPtr<ILWWindow> landing_, landing_messages_, people_, person_hall_, just_looking_, hot_events_, area_service_,
      invite_frame_, found_user_, fellow_users_;
  ComPtr<IUnknown> area_relay_;
  ComPtr<IListEntryWnd> list_entry_;
  ComPtr<ILWWindow> list_members_window_;
  std::unique_ptr<ListMembersForm> list_members_;
  std::unique_ptr<MyTagsWindow> my_tags_;
};

}  // namespace zimo

#pragma once
// The host's main panel, drawn with the framework: who is signed in and whether
// online, a tab strip with the buddy list, and one tab for each page that an
// extension registers at kMainPanelPagePoint. When the pointer leaves it, the
// notice hooks listed under kHostNotifyPointerLeft hear 0.
//
//   zimo::MainWindow panel(core);
//   panel.SetSelf(u"Lin Yu", true);
//   panel.LoadPages();   // the extensions' pages
//   panel.Show();

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/lw/api/window.h"

struct IMVCore;
struct IHostExtensionItem;

namespace zimo {

class BuddyFlags;
class GroupWindows;
class MiniCard;
class ContactCard;
class ChatWindows;

struct Buddy {
  std::u16string group;
  std::u16string name;
  std::u16string signature;
  bool online = false;
  DWORD uin = 0;  // 0: a buddy the host knows by name only
};

/// The id of the buddy page, as IActivePageEvt and the tab manager name it.
inline constexpr char16_t kBuddyPage[] = u"buddies";

class MainWindow {
 public:
  /// `core` (may be null) is where extension points are found and notified.
  explicit MainWindow(IMVCore* core);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  /// Builds the window from its layout, `cascade` steps down and to the right of the first host's
  /// place. False (and logged) when the skin lacks it.
  bool Create(int cascade = 0);
  void SetSelf(std::u16string_view name, bool online);
  /// Whether the host is connected to the server: online without it shows as connecting. Connected until told.
  void SetConnected(bool connected);
  /// Asks the host's user records for the account of `uin`; its nick replaces the name once it comes.
  void FetchSelfName(DWORD uin);
  /// Where the own head is kept between runs (a plain path); shown at once when a kept one is there, and
  /// fetched again whenever the own record names its head.
  void SetHeadFile(std::string path);
  /// Clicking the own status offers Online and Offline; the choice goes to `choose`.
  void SetStatusChooser(std::function<void(DWORD status)> choose);
  void SetBuddies(const std::vector<Buddy>& buddies);
  /// Adds a tab for every page registered at kMainPanelPagePoint.
  void LoadPages();
  /// Adds the tab of one page; S_FALSE when the item shows nothing now.
  HRESULT AddPage(const GUID& page, IHostExtensionItem* item);
  /// Asks every extension's page again: a page that shows nothing now loses its tab,
  /// one that shows again gets it back. Also done when an extension notifies its point.
  void RefreshPages();
  /// Brings a page to the front ("buddies" or a page id in the "{...}" form).
  HRESULT SelectPage(std::u16string_view page);
  std::u16string ActivePage() const;
  void Show();
  /// Once while the window is open: when the page's tab is not first, shows the
  /// extension's tip window of class `tip` below that tab. The tip, or null.
  ILWWindow* ShowTabTip(std::u16string_view page, REFCLSID tip);
  /// Whether ShowTabTip would show one now.
  bool CanShowTabTip(std::u16string_view page) const;
  /// Called once when the window closes.
  void SetOnClose(std::function<void()> on_close);
  /// Closes the window; again: nothing.
  void Close();
  /// Opens the settings window, as the header's gear does.
  void OpenSettings();
  bool IsOpen() const;

  ILWWindow* window() const;
  /// The flags behind the buddies' names.
  BuddyFlags* buddy_flags() const;
  /// The group windows of the "More" menu.
  GroupWindows* group_windows();
  /// The mini card of the buddy the pointer rested on last, or null.
  MiniCard* mini_card() const;
  /// The personal card a mini card's name opened last, or null.
  ContactCard* contact_card() const;
  /// The chat windows opened from the buddy list (a buddy's double click or menu), or null before the first.
  ChatWindows* chat_windows() const;
  /// The settings window its button opened last, or null.
  ILWWindow* settings_window() const;

  /// Lets the window settle, then saves it as PNG. False with `*error` when it cannot.
  bool SaveScreenshot(const std::string& file, std::string* error);

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

/// Reads "group|name|signature|online|uin" lines (online: 1 or 0; the uin may be left out); blank lines and "#"
/// comments are skipped.
std::vector<Buddy> ReadBuddyFile(const std::string& path);

class ZimoHost;

/// Opens and shows the main panel over a started host: the signed-in user and
/// whether online, the buddies of "buddies.txt" in the user's folder, the
/// extensions' pages. Null (and a line on standard error) when it cannot be built.
/// `cascade` steps the window down and to the right of where the first host's opens (WindowSlot).
std::unique_ptr<MainWindow> OpenMainPanel(ZimoHost& host, int cascade = 0);
/// For "zimo --screenshot FILE [--page PAGE]": opens the main panel, brings the tab of
/// `page` to the front once it is there ("buddies", "microblog" or a page id; empty:
/// the panel's own), waits until idle, saves the window and closes it. 0 on success,
/// else 1 with a line on standard error.
int RunScreenshot(ZimoHost& host, const std::string& file, const std::string& page = {});
/// Before the application is made: draws offscreen when there is no display.
void UseOffscreenWithoutDisplay();

}  // namespace zimo

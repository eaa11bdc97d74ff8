#pragma once
// The two sides of a member window. The left side finds people (the followed
// users, filtered by the typed text, or the people search) and reads what is
// selected there; the right side shows the list's members and keeps the user's
// additions and removals until they are saved. UI thread only.

#include <functional>
#include <set>
#include <vector>

#include "ui/lists/members/member_pages.h"

namespace lists_ui {

using UinSet = std::set<DWORD>;

/// One page of a side with its account family.
struct MemberPageFamily {
  ComPtr<CListMemberSubPageBase> page;
  ComPtr<IAccountDataLogic> data = MakeAccountDataLogic();
  ComPtr<IAccountItemFactory> factory = MakeAccountItemFactory();
  ComPtr<IAccountItemContainer> container = MakeAccountItemContainer();
  ComPtr<IDefaultLayout> panel;
};

/// What a side tells its window.
struct MemberPanelOwner {
  /// The selection of the side's rows changed.
  virtual void OnLeftPanelChanged() = 0;
  virtual void OnRightPanelChanged() = 0;
  /// The side's frame changed what it shows.
  virtual void OnLeftFrameChanged() = 0;
  virtual void OnRightFrameChanged() = 0;
  /// A row was double-clicked or Enter pressed on the left: TRUE when users were added.
  virtual bool AddLeftSelection() = 0;

 protected:
  ~MemberPanelOwner() = default;
};

class CMemberLeftPanel {
 public:
  explicit CMemberLeftPanel(MemberPanelOwner* owner) : owner_(owner) {}
  ~CMemberLeftPanel() { DestroyFrame(); }

  bool CreateFrame(ILWElement* parent);
  void ShowRelationPage();
  void ShowSearchPage();
  /// Reloads the shown page with the current text; starts a frame not yet started.
  void RefreshPage();
  bool IsRelationPageShown();
  /// Where both pages read the typed text; reloads nothing.
  void SetSearchKey(const std::u16string& text);
  UinSet GetSelectedUinSet();
  std::vector<DWORD> GetSelectedUinList();
  void DestroyFrame();

 private:
  bool SetupPage(MemberPageFamily& family, ComPtr<CListMemberSubPageBase> page, const char16_t* activated_report);
  MemberPageFamily* Shown();
  void OnPanelEvent(DWORD id, ILWElement* sender, IMVData*);
  void OnFrameEvent(IMVData*);

  MemberPanelOwner* owner_;
  ComPtr<ISKFrame> frame_;
  MemberPageFamily relation_, search_;
  CControlEventSink<CMemberLeftPanel> events_{this};
};

/// The members of an existing list (`given` empty) or of the members a window
/// was given; the variant differs in its page and its rows.
class CMemberRightPanel {
 public:
  explicit CMemberRightPanel(MemberPanelOwner* owner) : owner_(owner) {}
  ~CMemberRightPanel() { DestroyFrame(); }

  /// `given` null: the list's members from the server.
  bool CreateFrame(ILWElement* parent, UINT64 list_id, IMVArray* given, bool given_variant);
  bool IsRightPageLoaded() const;
  bool HasChanges() const { return !added_.empty() || !removed_.empty(); }
  DWORD GetMemberCount() const;
  bool HasSelection() const;
  static constexpr DWORD kMemberLimit = 200;
  bool IsOverMemberLimit() const { return GetMemberCount() > kMemberLimit; }
  void DestroyFrame();
  void MarkModified(const UinSet& uins, bool clear);
  /// The net change: a uin in both sets counts as neither.
  void GetChanges(UinSet& added, UinSet& removed);
  bool RemoveSelected();
  bool ContainsAll(const UinSet& uins) const;
  void ResetChanges(const UinSet& added, const UinSet& removed);
  bool AddUins(const std::vector<DWORD>& uins);
  /// While a save runs the rows may not change.
  void SetLocked(bool locked) { locked_ = locked; }

 private:
  ComPtr<IMVArray> FilterUins(const std::vector<DWORD>& uins, bool new_ones) const;
  /// The right page's own members, which the panel changes in place; null without a page.
  ComPtr<IMVArray> Members() const;
  void OnPanelEvent(DWORD id, ILWElement* sender, IMVData*);
  void OnFrameEvent(IMVData*);
  void OnPanelDoubleClick();

  MemberPanelOwner* owner_;
  ComPtr<ISKFrame> frame_;
  MemberPageFamily family_;
  UinSet added_, removed_;
  bool locked_ = false;
  CControlEventSink<CMemberRightPanel> events_{this};
};

/// A new page frame under `parent` with `init` (may be null), `inset` by a small margin on every side.
ComPtr<ISKFrame> MakeMemberFrame(ILWElement* parent, IMVData* init, bool inset);
/// A new panel of rows, not yet created.
ComPtr<IDefaultLayout> MakeDefaultLayout();

}  // namespace lists_ui

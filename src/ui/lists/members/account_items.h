#pragma once
// The rows of the member windows: one account a row (head, "nick(@account)", the
// famous mark, the changed-member mark and a remove button), the panel that
// selects them with the mouse and the keys, and the family that makes, fills and
// removes rows by key. A row's key holds its uin in the low half. UI thread only.

#include <functional>
#include <map>
#include <string>

#include "net/api/cs_callback_sink.h"
#include "platform/corekit/callback_key.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/panel.h"

/// Events of rows and of the panel (raised through the control's own events).
namespace AccountEvent {
/// A row's remove button was clicked; the panel's selection changed.
inline constexpr DWORD kChanged = 0x10001;
/// A row was double-clicked: "EventSource" is the row.
inline constexpr DWORD kDoubleClick = 0x10002;
/// Enter while a row is the anchor.
inline constexpr DWORD kEnter = 0x10003;
inline constexpr char16_t kEventSource[] = u"EventSource";
}  // namespace AccountEvent

/// The row init record.
namespace AccountItemKey {
inline constexpr Key<BOOL> kShowCloseBtn{u"bShowCloseBtn"};
inline constexpr Key<std::u16string> kHeadTipsReportId{u"strHeadTipsReportId"};
inline constexpr Key<BOOL> kShowModifyFlag{u"bShowModifyFlag"};
inline constexpr Key<std::u16string> kDelItemReportId{u"strDelItemReportId"};
}  // namespace AccountItemKey

struct IAccountItem : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "FD9520DE-F586-486C-BB1B-B051D0851023"_guid;

  virtual HRESULT SetKey(UINT64 key) = 0;
  virtual HRESULT GetKey(UINT64* out) = 0;
  /// "VipAccount", "ModifyFlag"; an equal value again changes nothing.
  virtual HRESULT SetBoolProperty(std::u16string_view name, DWORD value) = 0;
  /// "Nick".
  virtual HRESULT SetStringProperty(std::u16string_view name, std::u16string_view value) = 0;
  /// "UIN".
  virtual HRESULT SetUInt64Property(std::u16string_view name, UINT64 value) = 0;
  virtual HRESULT SetSelected(BOOL selected) = 0;
  virtual HRESULT SetHover(BOOL hover) = 0;
  virtual HRESULT IsSelected(BOOL* out) = 0;

 protected:
  ~IAccountItem() = default;
};

/// The panel of rows: hover, click, Ctrl and Shift selection, Up, Down and Enter.
struct IDefaultLayout : ILWPanel {
  using Parent = ILWPanel;
  static constexpr GUID kIid = "A8DC7E73-4E0F-4DE0-949A-523E4703E637"_guid;

  /// A new array of the selected rows' 64-bit keys, in row order.
  virtual HRESULT GetSelectedKeys(IMVArray** out) = 0;

 protected:
  ~IDefaultLayout() = default;
};

namespace lists_ui {

/// Makes rows with one init record.
class AccountItemFactory {
 public:
  void SetInitData(IMVData* record) { init_ = record; }
  /// A new row of `key`, created under `parent`; null when it cannot be made.
  ComPtr<IAccountItem> CreateItem(ILWElement* parent, UINT64 key);

 private:
  ComPtr<IMVData> init_;
};

/// The element kinds of key arrays.
enum class KeyKind : DWORD { k64 = 0, k32 = 1 };

/// Owns the rows of one panel by key: makes them, fills them from the account
/// records the host holds (a user without nick or account gets no row) and drops
/// a row whose remove button was clicked.
class AccountItemContainer {
 public:
  AccountItemContainer();
  ~AccountItemContainer();
  AccountItemContainer(const AccountItemContainer&) = delete;
  AccountItemContainer& operator=(const AccountItemContainer&) = delete;

  /// `host` is the frame whose item container gets the panel.
  void Init(IUnknown* host, AccountItemFactory* factory, IDefaultLayout* panel);
  IDefaultLayout* GetLayout() const { return panel_.get(); }
  /// E_FAIL for an empty array; S_OK also when some rows were not made.
  HRESULT AddItems(IMVArray* keys, DWORD kind, BOOL no_scroll);
  HRESULT RemoveItems(IMVArray* keys, DWORD kind);
  ComPtr<IAccountItem> GetItem(UINT64 key) const;
  DWORD GetCount() const { return static_cast<DWORD>(rows_.size()); }
  void RemoveAll();

 private:
  bool FillItem(IAccountItem* row, UINT64 key);
  bool RemoveRow(UINT64 key);
  void OnRowEvent(DWORD id, ILWElement* sender, IMVData*);

  ComPtr<IUnknown> host_;
  AccountItemFactory* factory_ = nullptr;
  ComPtr<IDefaultLayout> panel_;
  std::map<UINT64, ComPtr<IAccountItem>> rows_;
  CControlEventSink<AccountItemContainer> row_events_{this};
};

/// Makes sure the host holds the account records of a batch before rows show.
class AccountDataLogic {
 public:
  using Ready = std::function<void(LONG result, DWORD cookie)>;
  AccountDataLogic();
  ~AccountDataLogic();
  AccountDataLogic(const AccountDataLogic&) = delete;
  AccountDataLogic& operator=(const AccountDataLogic&) = delete;

  /// 1 when every record is held (nothing follows), S_OK when a fetch runs (`ready`
  /// hears the result and the cookie later), E_FAIL otherwise.
  HRESULT RequestAccounts(IMVArray* uins, Ready ready, DWORD* cookie);

 private:
  HRESULT OnFetched(LONG result, UINT_PTR cookie, IMVData*);

  std::map<DWORD, Ready> waiting_;
  CCallbackSinkHolder<CallbackKeySink<AccountDataLogic>> fetched_{this};
};

/// Reads the 64-bit keys of `keys` of `kind`; none for another kind.
std::vector<UINT64> ReadKeys(IMVArray* keys, DWORD kind);

}  // namespace lists_ui

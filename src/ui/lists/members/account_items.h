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
  /// Kept under `name` for whoever made the row; a row shows nothing of it.
  virtual HRESULT SetObjectProperty(std::u16string_view name, IUnknown* value) = 0;
  virtual HRESULT SetSelected(BOOL selected) = 0;
  virtual HRESULT SetHover(BOOL hover) = 0;
  virtual HRESULT IsSelected(BOOL* out) = 0;

 protected:
  ~IAccountItem() = default;
};

/// Told of the rows a container adds and removes, by their keys (64-bit elements).
struct IAccountItemContainerSink : IUnknown {
  static constexpr GUID kIid = "F31B8542-C290-42C9-A12C-8470E0457379"_guid;
  virtual HRESULT OnItemsAdded(IMVArray* keys) = 0;
  virtual HRESULT OnItemsRemoved(IMVArray* keys) = 0;

 protected:
  ~IAccountItemContainerSink() = default;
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

/// Makes rows with one init record.
struct IAccountItemFactory : IUnknown {
  static constexpr GUID kIid = "AA2E0157-3B10-4B81-956B-383939F340EA"_guid;
  /// The record every row is created with (may be null).
  virtual HRESULT SetInitData(IMVData* record) = 0;
  /// A new row of `key`, created under `parent`: E_FAIL when it cannot be made, else its creation's result.
  virtual HRESULT CreateItem(ILWElement* parent, UINT64 key, IAccountItem** out) = 0;

 protected:
  ~IAccountItemFactory() = default;
};

/// Owns the rows of one panel by key: makes them, fills them from the account
/// records the host holds (a user without nick or account gets no row) and drops
/// a row whose remove button was clicked.
struct IAccountItemContainer : IUnknown {
  static constexpr GUID kIid = "ADE8B383-23FC-4110-8B59-E81F9E3B9283"_guid;
  /// `host` is the frame whose item container gets the panel; `listener` (may be null) hears of
  /// each row made and each row removed, with its key.
  virtual HRESULT Init(IUnknown* host, IAccountItemFactory* factory, IDefaultLayout* panel,
                       IAccountItemContainerSink* listener) = 0;
  /// S_OK also when there is none.
  virtual HRESULT GetFactory(IAccountItemFactory** out) = 0;
  virtual HRESULT GetLayout(IDefaultLayout** out) = 0;
  /// KeyKind elements; E_FAIL for an empty array, S_OK also when some rows were not made.
  virtual HRESULT AddItems(IMVArray* keys, DWORD kind, BOOL no_scroll) = 0;
  virtual HRESULT RemoveItems(IMVArray* keys, DWORD kind) = 0;
  /// E_FAIL when no row has `key`.
  virtual HRESULT GetItem(UINT64 key, IAccountItem** out) = 0;
  virtual HRESULT GetCount(DWORD* out) = 0;
  virtual HRESULT RemoveAll() = 0;

 protected:
  ~IAccountItemContainer() = default;
};

/// Makes sure the host holds the account records of a batch before rows show.
struct IAccountDataLogic : IUnknown {
  static constexpr GUID kIid = "1158A498-86FB-43B8-A086-BF60495E43B1"_guid;
  /// Keeps the owner, without a reference; nothing is asked of it. S_OK.
  virtual HRESULT SetOwner(IUnknown* owner) = 0;
  /// E_FAIL for a null or empty batch. 1 when every record is held (nothing follows); S_OK when a fetch runs:
  /// `callback` hears CALLBACK_RESULT_SUCCEED or CALLBACK_RESULT_FAILED with the cookie later; E_FAIL otherwise.
  virtual HRESULT RequestAccounts(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie) = 0;

 protected:
  ~IAccountDataLogic() = default;
};

namespace lists_ui {

/// The element kinds of key arrays.
enum class KeyKind : DWORD { k64 = 0, k32 = 1 };

ComPtr<IAccountItemFactory> MakeAccountItemFactory();
ComPtr<IAccountItemContainer> MakeAccountItemContainer();
ComPtr<IAccountDataLogic> MakeAccountDataLogic();

/// Reads the 64-bit keys of `keys` of `kind`; none for another kind.
std::vector<UINT64> ReadKeys(IMVArray* keys, DWORD kind);

}  // namespace lists_ui

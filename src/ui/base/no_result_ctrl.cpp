/*
 * Stands in for an empty list: one row of rich text that says why nothing is there, with a link
 * for the kinds that offer a way on. SetNoResultKind looks the kind up in a fixed table, remembers
 * it and writes the text. A click on the link comes back through the event sink to OnLinkClick,
 * which picks the page to open from the remembered kind. OnCreate has to run first for text to
 * appear, since it finds the text control and connects the click.
 */
#include "ui/base/api/no_result_ctrl.h"

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/page_evt.h"
#include "core/api/strings.h"
#include "core/openers/api/web_openers.h"
#include "core/users/api/permission_api.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/rich_static.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\SkribBroadCastHall.xml|NoResultItem";
constexpr char16_t kTextChild[] = u"NoResultStatic";
constexpr char16_t kItemContainer[] = u"ItemContainer";
constexpr char16_t kLinkStyle[] = u"com.mirevo.skrib:LinkTextNode";
constexpr char16_t kLinkLabel[] = u"Link";

constexpr ESKPAGE_TYPE kInterestPersonPage{28};
constexpr ESKPAGE_TYPE kSearchPage{21};
constexpr ESKPAGE_TYPE kSearchWebPage{9};
inline constexpr Key<BYTE> kPageTypeKey{u"cPageType"};

struct KindText {
  NoResultKind kind;
  const char16_t* text;
  const char16_t* link;  // null: no link
  bool clear_first;
};
constexpr KindText kKinds[] = {
    {NoResultKind::kUpdateTimedOut, u"Skrib_ManuUpdateTimeOut", nullptr, false},
    {NoResultKind::kNobodyFound, u"Skrib_RelationList_NoResult1", u"Skrib_RelationList_JumpFind", false},
    {NoResultKind::kNoFriendsMsgs, u"Skrib_BuddyNewestMsgTab_NoMsg", u"Skrib_BuddyNewestMsgTab_MorePerson", false},
    {NoResultKind::kSystemLimit, u"Skrib_BuddyNewestMsgTab_SystemLimit", nullptr, true},
    {NoResultKind::kNoAtMeMsgs, u"Skrib_NoAtMeMsg", nullptr, false},
    {NoResultKind::kNoTopicMsgs, u"Skrib_NoTopicMsg", nullptr, false},
};

// Gives null for a number outside the table; the caller has to check before using the entry.
const KindText* FindKind(DWORD kind) {
  for (const auto& k : kKinds) {
    if (static_cast<DWORD>(k.kind) == kind) return &k;
  }
  return nullptr;
}

}  // namespace

class CNoResultCtrl final : public com::Containable<CSkribItemCtrlImpl<ISkribNoResultCtrl, lw::FwdCalcSize>> {
 public:
  static constexpr CLSID kClsid = CLSID_NoResultCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    ComPtr<ISimpleItemData> data;
    if (FAILED(CreateSimpleItemData(data.Put())) || !data) return E_FAIL;
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    if (!lw::FindChildControl(SelfFrameOf(Identity()), kTextChild, &text_)) return E_FAIL;
    events_.Connect(text_.get(), ControlEvent::kNodeClick, &CNoResultCtrl::OnLinkClick);
    // Kind and sort value are filled in before SetItemData hands the data over. A failure further
    // up returns first, so such a row ends up without item data.
    data->SetKind(kNoResultItemType);
    data->SetSortValue(kNoResultSortKey);
    return SetItemData(data.get());
  }

  HRESULT SetNoResultKind(DWORD kind) override {
    const KindText* k = FindKind(kind);
    // An unlisted kind still reports S_OK, but text and remembered kind both stay, so the link on
    // screen keeps matching the action behind it.
    if (!k) return S_OK;
    kind_ = kind;
    if (!text_) return S_OK;
    // Only the limit notice starts from an empty text; the others write over what is shown.
    if (k->clear_first) text_->Clear();
    text_->SetAttribute(u"text", LoadPluginString(k->text));
    // The link is appended behind the text, so the text has to be set first.
    if (k->link) text_->AppendClassNode(kLinkStyle, LoadPluginString(k->link), kLinkLabel);
    return S_OK;
  }

  // Measures like the list the row stands in. Without one beside it the size is left as it was, and the failure
  // lets the framework measure the row itself.
  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override {
    ComPtr<ILWFrame> parent;
    ComPtr<ILWCalcSize> list;
    if (ILWFrame* self = SelfFrameOf(Identity()); self && SUCCEEDED(self->GetParent(parent.Put())) && parent) {
      // The list is a sibling of this row, so the search starts from the parent frame and not from
      // the row itself.
      lw::FindChildAs(parent.get(), kItemContainer, &list);
    }
    if (list) return list->CalcSize(width, height, out);
    return E_FAIL;
  }

  HRESULT Destroy() override {
    // Clicks are cut off before the base class tears the control down, so OnLinkClick cannot run
    // on a half-destroyed row.
    events_.DisconnectAll();
    return Base::Destroy();
  }

 private:
  void OnLinkClick(IMVData*) {
    switch (static_cast<NoResultKind>(kind_)) {
      case NoResultKind::kNobodyFound: {
        ComPtr<IMVData> init = Util::Data::CreateMVData();
        // The page request carries its own init data here: page 28 is opened with cPageType 1.
        init->Set(kPageTypeKey, BYTE{1});
        Fire(&ISkribPageEvt::UpdateSkribPage, kInterestPersonPage, Skrib::PageCreator::GetDefaultPageKey(), TRUE,
             init.get());
        break;
      }
      case NoResultKind::kNoFriendsMsgs:
        // Without the search permission page 21 is not requested; web page 9 is opened instead.
        if (SKPermission::API::IsEnableSearch()) {
          Fire(&ISkribPageEvt::UpdateSkribPage, kSearchPage, Skrib::PageCreator::GetDefaultPageKey(), TRUE,
               static_cast<IMVData*>(nullptr));
        } else {
          Skrib::URL::OpenMoreWebPage(kSearchWebPage, 0);
        }
        break;
      // Kinds with a null link have nothing to do here. A new table entry with a link needs a case
      // of its own, or its click is ignored.
      default:
        break;
    }
  }

  DWORD kind_ = 0;
  ComPtr<ILWRichStatic> text_;
  CControlEventSink<CNoResultCtrl> events_{this};
};

SKRIB_OBJECT_ENTRY(CNoResultCtrl);
SKRIB_LW_CLASS(CNoResultCtrl, u"SkribNoResultCtrl");

// The landing page's message rows and the line above them.

#include "web/api/ad_frame_items.h"

#include <map>

#include "core/api/object_entry.h"
#include "platform/com/dispatch.h"
#include "platform/lw/api/events.h"
#include "platform/lw/api/factory.h"
#include "ui/base/api/item_ctrl.h"
#include "ui/base/api/layout_loading.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/items/api/msg_item_module_impl.h"
#include "ui/items/api/share_resource_mgr.h"

namespace {

constexpr char16_t kCutLineLayout[] = u"\\Skrib\\Controls.xml|CutLineItemCtrl";
constexpr DWORD kCutLineKind = 22;
// As a DWORD this is 4294967293, near the top of the range, not a negative number. The frame's
// sorter places the line among the messages by this value.
constexpr DWORD kCutLineSortValue = static_cast<DWORD>(-3);
// Links, mentions and topics as plain text, no pictures, no quoted message.
constexpr DWORD kLandingDataFlags = EDataFlag_PlainLinks | EDataFlag_NoMedia | EDataFlag_NoOrigin;
// The row keeps its modules in a map and lays them out by rising id, so this number also settles
// when the line has its turn. It must come after the text, whose bottom it builds on.
constexpr DWORD kModCutLine = 102;
// The reader has no account: the head and the nick lead to the web site, and the
// title line shows neither the mobile mark nor the kind of message, and keeps no
// least room for the time.
constexpr DWORD kHeadStyle = kModuleWebLinks;
constexpr DWORD kTitleStyle = kModuleWebLinks | kTitleNoMobile | kTitleNoRightReserve | kTitleNoTypeLabel;
// Equal to kLineGap plus kLineHeight, 5 + 2, so the line ends exactly at the row's bottom edge.
// Change the three together.
constexpr LONG kBottomMargin = 7;
constexpr LONG kLineGap = 5, kLineHeight = 2;

// The line below a message: it takes no room of its own, the row's bottom margin holds it.
class CCutLineModule final : public CMsgItemModuleImpl {
 public:
  DWORD GetModuleId() override { return kModCutLine; }
  // Reads the band but does not change it. With the band's bottom at 60 the line runs from 65 to
  // 67, and LayoutModules gives the row a height of 67.
  HRESULT Layout(RECT* io) override {
    if (!io) return E_INVALIDARG;
    rect_ = RECT{io->left, io->bottom + kLineGap, io->right, io->bottom + kLineGap + kLineHeight};
    return S_OK;
  }
  // Nothing is drawn on the canvas, which callers in this row pass as null. Painting means making
  // the child frame on first use, then placing, showing or hiding it.
  HRESULT Paint(DWORD, DWORD, ILWCanvas*) override {
    ILWFrame* row = ItemFrame();
    if (!line_ && row) {
      line_ = Util::LW::Create<ILWFrame>(lw::kind::kImageStatic);
      // If the frame cannot be made, named or added, it is dropped, and the next Paint tries
      // again.
      if (!line_ || FAILED(line_->SetName(u"MsgCutLine")) || FAILED(row->AddChild(line_.get()))) {
        line_.Reset();
        return S_OK;
      }
    }
    if (!line_) return S_OK;
    const std::u16string image = CShareResourceMgr::GetInstance().GetImageRef(ShareRes::kCutLine);
    // The line is hidden when the module is not visible, the shared image has no reference or the
    // row has no width.
    const bool shown = visible() && !image.empty() && rect_.right > rect_.left;
    if (shown) {
      line_->SetBackgroundImage(image);
      line_->SetWindowPos(rect_.left, rect_.top, rect_.right, rect_.bottom);
    }
    line_->SetHidden(shown ? FALSE : TRUE);
    return S_OK;
  }
  HRESULT CalcSize(int, int, SIZE* out) override {
    if (!out) return E_INVALIDARG;
    *out = SIZE{rect_.right - rect_.left, kLineHeight};
    return S_OK;
  }

 private:
  ComPtr<ILWFrame> line_;
};

}  // namespace

// One message in four modules: head, title line, text and the line below.
class CSimpleMsgItemCtrl final : public CSkribItemCtrlImpl<ISkribMsgItemCtrl, IMsgItemModuleOwner, lw::FwdCalcSize> {
  using Base = CSkribItemCtrlImpl<ISkribMsgItemCtrl, IMsgItemModuleOwner, lw::FwdCalcSize>;

 public:
  static constexpr CLSID kClsid = CLSID_SimpleMsgItemCtrl;

  // The factory creates the row without a message. It has no modules until SetItemData calls Bind,
  // and no height until CalcSize lays them out.
  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (FAILED(Base::OnCreate(parent, init))) return E_FAIL;
    // Anchored on both sides, the row follows the list's width; a new width makes CalcSize lay it
    // out again.
    SetAnchor(u"TOPLEFT,RIGHT");
    return S_OK;
  }
  // The data must forget this row before the row goes away, since Bind gave it a pointer back. The
  // modules, which have the row as owner, are released before the base is destroyed.
  HRESULT Destroy() override {
    if (data_) data_->SetItemCtrl(nullptr);
    data_.Reset();
    modules_.clear();
    return Base::Destroy();
  }

  // Can be called again with another message: the old data loses its link to the row, while the
  // modules already made are kept and filled anew. Data that is not a message is refused before
  // anything changes.
  HRESULT SetItemData(IUnknown* data) override {
    ComPtr<ISkribMsgItemData> msg = QueryAs<ISkribMsgItemData>(data);
    if (!msg) return E_FAIL;
    if (data_ && data_ != msg) data_->SetItemCtrl(nullptr);
    data_ = msg;
    Base::SetItemData(data);
    // Drops the cached layout, as the new text may need another height at the same width. The
    // parent's layout then asks CalcSize again.
    laid_out_ = false;
    height_ = 0;
    Bind();
    UpdateParentLayout();
    return S_OK;
  }
  HRESULT DetachItemData(ISkribItemData** out) override {
    if (data_) data_->SetItemCtrl(nullptr);
    data_.Reset();
    return Base::DetachItemData(out);
  }
  HRESULT GetMsgItemData(ISkribMsgItemData** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return data_ ? data_.CopyTo(out) : E_FAIL;
  }

  // The height follows from the width and is cached: two calls with 400 lay out once, and a call
  // with 380 lays out again. A width of zero or less is replaced by the row's present width.
  HRESULT CalcSize(LONG width, LONG, SIZE* out) override {
    if (!out) return E_FAIL;
    if (width <= 0) {
      SIZE size{};
      GetSize(&size);
      width = size.cx;
    }
    if (!laid_out_ || width != laid_width_) LayoutModules(width);
    out->cx = width;
    out->cy = height_;
    return S_OK;
  }

  // The title is updated only when the changed user is the sender of this message; for other users
  // the call succeeds without doing anything.
  HRESULT OnUserInfoChanged(DWORD uin) override {
    if (uin == 0) return E_INVALIDARG;
    DWORD sender = 0;
    if (data_) data_->GetSenderUin(&sender);
    if (data_ && uin == sender) {
      if (auto title = Existing(kModTitle)) title->Update(kUpdateNick);
    }
    return S_OK;
  }
  // Of the mask only the time bit counts here; other bits are accepted and ignored.
  HRESULT UpdateItem(DWORD mask) override {
    if (!(mask & kUpdateTime)) return S_OK;
    if (auto title = Existing(kModTitle)) title->Update(kUpdateTime);
    return S_OK;
  }
  HRESULT FreezeState(BOOL) override { return S_OK; }
  HRESULT IsHot(BOOL* out) override {
    if (!out) return E_INVALIDARG;
    *out = FALSE;
    return S_OK;
  }
  DWORD AddSenderAsIdol() override { return 1; }
  HRESULT GetRelativeMsgCount(DWORD* out) override { return out ? E_FAIL : E_INVALIDARG; }
  HRESULT SetPageData(IMVData* page) override {
    page_ = page;
    return S_OK;
  }
  HRESULT GetPageData(IMVData** out) override { return out && page_ ? page_.CopyTo(out) : E_FAIL; }
  // The pointer reaches the module under it: its click, tip and cursor. The row itself
  // opens nothing and offers no menu.
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    // Without a message there is nothing to point at, so pointer events too go to the base.
    if (!event || !data_ || !IsPointerEvent(event->id)) return Base::OnEvent(sender, event, handled, result);
    const ModulePointer p = PointAtModules(modules_, SelfFrame(), sender, *event);
    switch (event->id) {
      case FrameEvent::kMouseMove:
        SetToolTip(p.Tip());
        Hover(p.hit);
        break;
      case FrameEvent::kMouseLeave:
        SetToolTip(u"");
        // Zero stands for no module, so the one that was under the pointer returns to its normal
        // look.
        Hover(0);
        break;
      case FrameEvent::kClick:
      case FrameEvent::kDoubleClick:
      case FrameEvent::kRightClick:
        // Clicks end here whether or not a module answered, so the base does not see them; moves
        // and cursor requests still reach it.
        p.Answer(event->id);
        return S_OK;
      case FrameEvent::kSetCursor:
        // The arrow is set only when no module under the pointer answered with its own cursor.
        if (!p.Answer(event->id)) SetCursor(u"arrow");
        break;
      default:
        break;
    }
    return Base::OnEvent(sender, event, handled, result);
  }

  // Finds modules that already exist and does not create any. Existing returns a borrowed pointer,
  // so a reference is added for the caller.
  HRESULT QueryModule(DWORD id, IMsgItemModule** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    IMsgItemModule* module = Existing(id);
    if (!module) return E_FAIL;
    module->AddRef();
    *out = module;
    return S_OK;
  }

 protected:
  ~CSimpleMsgItemCtrl() override = default;

 private:
  IMsgItemModule* Existing(DWORD id) {
    auto it = modules_.find(id);
    return it == modules_.end() ? nullptr : it->second.get();
  }
  // Returns the module held under this id, or makes it and stores it. An id the row does not know
  // gives an empty pointer, and nothing is stored.
  ComPtr<IMsgItemModule> Module(DWORD id) {
    if (IMsgItemModule* held = Existing(id)) return ComPtr<IMsgItemModule>(held);
    ComPtr<IMsgItemModule> made;
    if (id == kModCutLine) {
      made = com::Make<CCutLineModule>();
    } else if (id == kModHead || id == kModTitle || id == kModText) {
      made = MakeMsgItemModule(id);
    }
    if (!made) return {};
    // The style is set once, when the module is made, so it is in force before Bind shows or fills
    // the module.
    if (id == kModHead) made->ModifyFlags(0, kHeadStyle);
    if (id == kModTitle) made->ModifyFlags(0, kTitleStyle);
    made->SetOwner(this);
    modules_[id] = made;
    return made;
  }

  static bool IsPointerEvent(FrameEvent id) {
    return id == FrameEvent::kMouseMove || id == FrameEvent::kMouseLeave || id == FrameEvent::kClick ||
           id == FrameEvent::kDoubleClick || id == FrameEvent::kRightClick || id == FrameEvent::kSetCursor;
  }
  // Mouse moves come often, so the modules are painted only when the hit changes. All of them are
  // told, so that the one just left can drop its highlight.
  void Hover(DWORD id) {
    if (id == hovered_) return;
    hovered_ = id;
    for (auto& [key, module] : modules_) module->Paint(id ? kMouseOver : kMouseOutside, id, nullptr);
  }

  // A module that cannot show the message ends the row there.
  void Bind() {
    // The order matters: a title or text that fails to take the record returns early, and the
    // modules after it are not reached.
    ComPtr<IMVData> record;
    data_->GetMsgRecord(record.Put());
    if (auto head = Module(kModHead)) head->SetVisible(TRUE);
    auto title = Module(kModTitle);
    if (!title || FAILED(title->Init(record.get()))) return;
    title->SetVisible(TRUE);
    auto text = Module(kModText);
    if (!text || FAILED(text->Init(record.get()))) return;
    text->SetVisible(TRUE);
    if (auto line = Module(kModCutLine)) line->SetVisible(TRUE);
    // Done last, so the data learns of the row only after title and text have accepted the record.
    data_->SetItemCtrl(this);
  }

  // The band starts with no height and goes from module to module by rising id; its final bottom
  // plus the margin is the row's height. Without data or width nothing is marked as laid out, so
  // the next CalcSize tries again.
  void LayoutModules(LONG width) {
    if (!data_ || width <= 0) return;
    RECT band{0, 0, width, 0};
    for (auto& [id, module] : modules_) module->Layout(&band);
    height_ = band.bottom + kBottomMargin;
    laid_width_ = width;
    laid_out_ = true;
    // Painting waits until every module has its rectangle, because it places child frames such as
    // the cut line from those rectangles.
    for (auto& [id, module] : modules_) module->Paint(kMouseOutside, 0, nullptr);
  }

  std::map<DWORD, ComPtr<IMsgItemModule>> modules_;
  ComPtr<ISkribMsgItemData> data_;
  ComPtr<IMVData> page_;
  bool laid_out_ = false;
  LONG height_ = 0;
  LONG laid_width_ = -1;
  DWORD hovered_ = 0;
};

// The frame gives this factory to the item manager. Data and row are made separately here; the row
// receives its message later through SetItemData.
class CAdFrameMsgItemFactory final : public com::Object<ISkribMsgItemFactory, com::Dispatch<IDispatch>> {
 public:
  static constexpr CLSID kClsid = CLSID_AdFrameMsgItemFactory;

  HRESULT CreateItemData(IMVData* record, ISkribItemData** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<ISkribMsgItemData> data;
    if (FAILED(CreateMsgItemData(record, kLandingDataFlags, data.Put())) || !data) return E_FAIL;
    *out = ComPtr<ISkribItemData>(data.get()).Detach();
    return S_OK;
  }
  HRESULT CreateItemCtrl(ILWFrame* list, IMVData*, IUnknown** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto row = com::Make<CSimpleMsgItemCtrl>();
    if (FAILED(row->OnCreate(list, nullptr))) {
      // Creation can fail after the base has done part of its work, so the row is destroyed and
      // not just released.
      row->Destroy();
      return E_FAIL;
    }
    ComPtr<ILWFrame> parent;
    // Added only when creation did not already give the row a parent. Without a list the row is
    // returned unattached.
    if (list && (FAILED(row->GetParent(parent.Put())) || !parent)) list->AddChild(row.get());
    *out = ComPtr<IUnknown>(row->Identity()).Detach();
    return S_OK;
  }
};

// A fixed item with no modules. It carries simple item data so that the list can sort it together
// with the message rows.
class CCutLineItemCtrl final : public CSkribItemCtrlImpl<ISkribItemCtrl> {
 public:
  static constexpr CLSID kClsid = CLSID_CutLineItemCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kCutLineLayout, parent))) return E_FAIL;
    ComPtr<ISimpleItemData> data;
    if (FAILED(CreateSimpleItemData(data.Put())) || !data) return E_FAIL;
    // Kind and sort value are set before the data is handed over, so the item never holds data
    // without its place in the order.
    data->SetKind(kCutLineKind);
    data->SetSortValue(kCutLineSortValue);
    return SetItemData(data.get());
  }

 protected:
  ~CCutLineItemCtrl() override = default;
};

SKRIB_OBJECT_ENTRY(CSimpleMsgItemCtrl);
// The frame creates the factory and the cut line by class id, so both need an entry; the factory
// makes the rows directly.
SKRIB_OBJECT_ENTRY(CAdFrameMsgItemFactory);
SKRIB_OBJECT_ENTRY(CCutLineItemCtrl);

/*
 * Maps module ids to freshly made objects through two separate tables, one for the row and one for
 * the bar's children. Each call makes a new module that has no owner, flags or content yet; the
 * caller has to supply these before using it. The old bottom bar does not use the child table, as
 * it makes its own children.
 */
#include "ui/items/modules/module_factory.h"

#include "media/api/media_module.h"

#include "ui/items/modules/add_idol_module.h"
#include "ui/items/modules/bar_buttons.h"
#include "ui/items/modules/bottom_bar_module.h"
#include "ui/items/modules/count_module.h"
#include "ui/items/modules/head_module.h"
#include "ui/items/modules/msg_text_module.h"
#include "ui/items/modules/old_bottom_bar_module.h"
#include "ui/items/modules/praise_module.h"
#include "ui/items/modules/title_module.h"

ComPtr<IMsgItemModule> MakeRowModule(DWORD id) {
  switch (id) {
    case kModHead:
      return com::Make<CHeadModuleImpl>();
    case kModTitle:
    // The id is not passed on, so one class serves both ids; the text module, for one, tells them
    // apart by origin().
    case kModOriginTitle:
      return com::Make<CTitleModuleImpl>();
    case kModText:
    case kModOriginText:
      return com::Make<CMsgTextModuleImpl>();
    case kModOriginFrame:
      return com::Make<COriginFrameModuleImpl>();
    case kModBottomBar:
      return com::Make<CBottomBtnModuleImpl>();
    case kModOldBottomBar:
      return com::Make<COldBottomBtnModuleImpl>();
    case kModSource:
      return com::Make<CSourceModuleImpl>();
    case kModMedia:
    case kModOriginMedia:
      return MakeMediaModule();
    case kModCount:
      return com::Make<CMsgCountModuleImpl>();
    case kModFavor:
      return com::Make<CFavorTipModuleImpl>();
    case kModAddIdol:
      return com::Make<CAddIdolBtnModuleImpl>();
    default:
      return {};
  }
}

ComPtr<IMsgItemModule> MakeBarChild(DWORD id) {
  switch (id) {
    case kModOption:
      return com::Make<COptionBtnModuleImpl>();
    case kModRebroadcast:
      return com::Make<CRebroadcastBtnModuleImpl>();
    case kModComment:
      return com::Make<CCommentBtnModuleImpl>();
    // The source line is in both tables, since it can stand in the row or inside a bar.
    case kModSource:
      return com::Make<CSourceModuleImpl>();
    case kModReadCount:
      return com::Make<CReadCountModuleImpl>();
    case kModPraise:
      return com::Make<CPraiseIconModuleImpl>();
    default:
      return {};
  }
}

// Only the row's table is consulted: an id known just to the bar, such as kModPraise, gives null.
ComPtr<IMsgItemModule> MakeMsgItemModule(DWORD id) { return MakeRowModule(id); }

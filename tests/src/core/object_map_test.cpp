#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/module/class_table.h"
#include "core/module/object_map.h"
#include "core/module/prog_id.h"
#include "core/module/registrar.h"
#include "platform/com/class_factory.h"
#include "platform/com/dispatch.h"
#include "platform/corekit/callback_key.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/window.h"
#include "platform/services/key_store.h"
#include "platform/services/plugin_exports.h"
#include "support/test_world.h"

namespace {

using core::module::ClassRanks;
using core::module::MapEntry;
using core::module::ObjectMap;
using core::module::Threading;

std::u16string ReadDefault(const std::u16string& path, const char16_t* name = nullptr) {
  HKEY key = nullptr;
  if (RegOpenKeyW(HKEY_CLASSES_ROOT, path.c_str(), &key) != ERROR_SUCCESS) return u"<none>";
  std::u16string text = u"<none>";
  RegQueryStringW(key, name, &text);
  RegCloseKey(key);
  return text;
}

// The class's own entry: under its own id, not a second id it is made by too.
const MapEntry* OwnEntry(std::u16string_view name) {
  for (const MapEntry& m : ObjectMap()) {
    if (m.entry.name == name && !m.entry.second_id) return &m;
  }
  return nullptr;
}

// What each class answers beyond IUnknown, for the classes whose interfaces a host relies on when it makes them by
// their ids. Classes that share an id are made by it as the first of them; the others are checked by their own
// creators.
struct Answers {
  const char16_t* name;
  CLSID clsid;
  std::vector<IID> iids;
};

const IID kItemCtrl = "F1F294D3-992D-472F-B877-9B4EF0554049"_guid;
const IID kLoadingItemCtrl = "11ED56C4-9922-406E-9DBE-4C3562EFDA4F"_guid;
const IID kMsgItemFactory = "088ADA78-3640-4269-ADBC-B06740D59CC1"_guid;
const IID kTipsCtrl = "75E2650B-BDBF-472E-B61A-29CE09101F5E"_guid;
const IID kInviteWinLogic = "2606C7BD-25CC-4BD0-8020-83E886EEC1BF"_guid;
const IID kSearchLogic = "EABD03C5-9C7F-41CD-BA4A-22B1AC318921"_guid;
const IID kFramePage = "E2C991EF-5EE8-4047-AF21-C19D5D0B49D9"_guid;
const IID kListButtonPopup = "5E315EE0-A338-4EAE-9E30-362B293F9530"_guid;
const IID kInputWnd = "F3B097BF-4984-4AA2-ACB4-7F50A17AA8B0"_guid;
const IID kSmartDataGetter = "227B071B-4BF1-4BFE-9DA4-173AB63F29A4"_guid;
const IID kClassInfo = IProvideClassInfo::kIid;
const IID kDispatch = IDispatch::kIid;

const std::vector<Answers>& KnownAnswers() {
  static const std::vector<Answers> all = {
      {u"CSkribListButtonPopupWnd",
       "FFAC210C-B76D-4134-A784-586CEB56B460"_guid,
       {kListButtonPopup, ILWWindow::kIid, ILWControl::kIid, kDispatch, kClassInfo}},
      {u"CMVRecommendItemCtrl",
       "5B11EB65-595B-4562-B931-CF5B58D1BBC3"_guid,
       {kItemCtrl, ILWCalcSize::kIid, ILWControlEvents::kIid, ILWControl::kIid, kDispatch, kClassInfo}},
      {u"CMVPictureItemCtrl", "2D986D2C-4D23-4344-A8E4-3993A60FADCC"_guid, {kItemCtrl, ILWControlEvents::kIid}},
      {u"CMVMsgBanerItemCtrl", "0D6542D4-D392-4A2C-AB0A-D14FA304A267"_guid, {kItemCtrl, ILWControlEvents::kIid}},
      {u"CMVTopicItemCtrl", "FEA489EA-24A8-47FA-BA8A-83E8739BEC9D"_guid, {kItemCtrl, ILWControlEvents::kIid}},
      {u"CMVADItemCtrl", "B793AA6E-2CB0-4DFA-BA75-10B3F4D9B086"_guid, {kItemCtrl, ILWControlEvents::kIid}},
      {u"CMVBannerItemCtrl", "B793AA6E-2CB0-4DFA-BA75-10B3F4D9B086"_guid, {kItemCtrl, ILWControlEvents::kIid}},
      {u"CLoadingItemCtrl", {}, {kLoadingItemCtrl, kItemCtrl, ILWControl::kIid, ILWFrame::kIid, kDispatch}},
      {u"CHotMsgItemFactory", {}, {kMsgItemFactory, kClassInfo}},
      {u"CMicroChannelMsgItemFactory", {}, {kMsgItemFactory, kClassInfo}},
      {u"CSkribInputWndBase",
       "9C6E1D85-9CA6-44C1-84C5-FE9F9B7E3A5C"_guid,
       {kInputWnd, ILWWindow::kIid, ILWControl::kIid}},
      {u"CSkribWebKitTipsCtrl", {}, {kTipsCtrl, ILWCalcSize::kIid, ILWControl::kIid, kClassInfo}},
      {u"CSkribInviteWinLogicMgr", "8039B899-681E-428C-B29B-47B845D2FE37"_guid, {kInviteWinLogic, kClassInfo}},
      {u"CSearchLogicMgr", "E390215B-5BD9-432E-A075-2CC792A6D3AE"_guid, {kSearchLogic, kClassInfo}},
      {u"CRelationSubPage", "0F97AFD4-940C-41FD-BCD7-3F2AE45718B8"_guid, {kFramePage}},
      {u"CSearchSubPage", "04B42D19-5919-47A3-A109-2032A90A1108"_guid, {kFramePage}},
      {u"CRightSubPage", "F43079E6-1ECB-465E-95CA-30B6843ECFE6"_guid, {kFramePage}},
      {u"CListWndRightSubPage", "F43079E6-1ECB-465E-95CA-30B6843ECFE6"_guid, {kFramePage}},
      {u"CMemberShowSubPage", "F43079E6-1ECB-465E-95CA-30B6843ECFE6"_guid, {kFramePage}},
      {u"CUserItemMgrLogic", {}, {"8DC99279-DF53-48A6-ABFE-BC2B91AEF2EA"_guid, kClassInfo}},
      {u"CSearchSmartDataGetter", {}, {kSmartDataGetter, kClassInfo}},
      {u"CCitySmartDataGetter", {}, {kSmartDataGetter, kClassInfo}},
      {u"CCompanySmartDataGetter", {}, {kSmartDataGetter, kClassInfo}},
      {u"CMVSkribPageMsgSearchLogic", {}, {"F80764DB-1203-42F9-A961-4E959E0E0BB8"_guid, kClassInfo}},
      {u"CGuestMsgItemFactory", "00746734-A304-412A-AE96-E304F7C0CB22"_guid, {kMsgItemFactory, kDispatch, kClassInfo}},
      {u"CSkribRichSysFace", {}, {"51032F96-C58C-4E41-B8DE-967D2680ADEB"_guid, kClassInfo}},
      {u"CAdPageLogic", {}, {"04A24A48-8D04-411C-A815-6D9427F00B4B"_guid, kClassInfo}},
      {u"CMVSkribAggregationAllPageLogicMgr", {}, {kClassInfo}},
      {u"CMVSkribAreaPageLogicMgr", {}, {kClassInfo}},
      {u"CMVSkribHotMsgLogicMgr", {}, {"EBBC2FBA-F91A-4C77-A9CC-E023185B1790"_guid, kClassInfo}},
      {u"CMVSkribJustLookingPageLogic", {}, {kClassInfo}},
      {u"CMVSkribHomePageLogicMgr", {}, {"898B0A50-8E55-404F-B6A2-BCE327929BBE"_guid, kClassInfo}},
      {u"CMVSkribAtMePageLogicMgr", {}, {"898B0A50-8E55-404F-B6A2-BCE327929BBE"_guid, kClassInfo}},
      {u"CSkribOccupationMgr",
       "51F0C24F-5ECE-43A8-9267-61CEA8892284"_guid,
       {"B35E8AC7-DF9A-44C5-A896-9CD1C3947A66"_guid, kDispatch, kClassInfo}},
      {u"CMVSkribSchoolMgr",
       "34556FB8-02F1-4F8D-B6A1-33593C1004F5"_guid,
       {"BD065876-F46E-4C54-B45C-EC49AE42BFB1"_guid}},
      {u"CSkribCommonCSCMgr", "B47B9169-5A93-47DB-907D-5AAF616514FE"_guid, {kDispatch, kClassInfo}},
      {u"CSkribMsgSourceMgr",
       "E9579805-7FA0-4F88-9CF9-498D5411EBB1"_guid,
       {"B82BC7DA-2625-4CDA-8B1D-ED890CC802CE"_guid}},
      {u"CMVSkribVideoMgr",
       "FA2F81C6-7D22-4102-920E-3DD538DDCFD5"_guid,
       {"7FD95358-1C31-4BE9-8C3C-7FC244768FE1"_guid, "5D206F0D-9BFE-4691-B1CE-1C7659BCAC0D"_guid, kDispatch,
        kClassInfo}},
      {u"CSkribCSCConfigureMgr",
       "29E1E686-1BD9-4A24-82DE-27AE9457B19E"_guid,
       {"B68ABE38-D7D7-426D-861E-4C142DF1AD52"_guid}},
      {u"CSkribCuStomHeadMgr", "B85C02EB-8A87-4AB9-AEC2-AA9FD6FBFC07"_guid, {}},
      {u"CMVSkribForGroupMgr",
       "BBD45EBA-2478-4247-B8F7-CD7A5FAD7E71"_guid,
       {"B71A8E21-1CA8-4E0C-97E2-BABE313F05C1"_guid, "5D206F0D-9BFE-4691-B1CE-1C7659BCAC0D"_guid, kDispatch,
        kClassInfo}},
      {u"CMVSkribForZimoMgr",
       "2674EA8D-0906-4C53-AD3E-4268354646E6"_guid,
       {"3CF5D50F-08D9-4155-B2EF-E1029E2354FA"_guid, "5D206F0D-9BFE-4691-B1CE-1C7659BCAC0D"_guid, kDispatch,
        kClassInfo}},
      {u"CMVSkribMsgPumpExMgr",
       "E62ED484-2935-4854-997F-A4C5ACE5E3D1"_guid,
       {"8EDD7DD6-9F72-4629-80CF-22C53142427F"_guid, "5D206F0D-9BFE-4691-B1CE-1C7659BCAC0D"_guid, kDispatch,
        kClassInfo}},
      {u"CMVSkribMsgPumpMgr",
       "462209AB-AF73-4D0E-8E41-6F6A669F9B3C"_guid,
       {"4A1F418F-272F-4D8F-9091-18C5C55888D3"_guid, "5D206F0D-9BFE-4691-B1CE-1C7659BCAC0D"_guid, kDispatch,
        kClassInfo}},
      {u"CMVSkribMsgMgr",
       "D214E1EF-C32C-4EE4-883C-18A8FC0A34B6"_guid,
       {"7D7BF455-CEC4-4654-A0C1-B6C48DDFFFEF"_guid, "5D206F0D-9BFE-4691-B1CE-1C7659BCAC0D"_guid, kDispatch,
        kClassInfo}},
      {u"CMVSkribIdMgr",
       "BAD460E6-DFAA-4234-A59A-2FBC95B53744"_guid,
       {"DC21F916-A18F-471F-A881-A42BFB9716D6"_guid, "5D206F0D-9BFE-4691-B1CE-1C7659BCAC0D"_guid, kDispatch,
        kClassInfo}},
      {u"CMVSkribMsgFragmentMgr",
       "E58C11B0-49E9-49A5-854B-CFC94BDF1C6C"_guid,
       {"1AE349E4-944A-4E55-A4FE-22259749F5DD"_guid, "5D206F0D-9BFE-4691-B1CE-1C7659BCAC0D"_guid, kDispatch,
        kClassInfo}},
      {u"CMVSkribRelationMgr",
       "05933CE3-EF19-46A8-8DE5-2EEFC6B2FE67"_guid,
       {"674BBE8F-86A8-4DC5-B780-F18B6D57606C"_guid, kDispatch, kClassInfo}},
      {u"CMVSkribRemindMgr",
       "205CBD5E-D682-48D0-80DC-DF5163EB7A68"_guid,
       {"9B36F919-446D-4CA9-A759-B041D839B215"_guid, kDispatch, kClassInfo}},
      {u"CMVSkribCommonUrlMgr",
       "A3201E78-924F-42B1-BCD9-A7D7B8816411"_guid,
       {"5D206F0D-9BFE-4691-B1CE-1C7659BCAC0D"_guid, kDispatch, kClassInfo}},
      {u"CFollowArray", "F59D356A-6A83-4666-8DBA-04DB79E654CB"_guid, {kClassInfo}},
      {u"CUserArray", "24976A23-5BAC-4C93-813E-E4EFBCE73FE7"_guid, {kClassInfo}},
      {u"CSkribList", "BCE698A3-04B1-4C41-90D6-ABDB100402C0"_guid, {}},
      {u"CMVSkribPageMgr",
       "6A181D62-5D29-410D-A2D9-A41F19E3E980"_guid,
       {"DB9B21FC-85EE-4591-A88D-6B980992B88C"_guid, "5D206F0D-9BFE-4691-B1CE-1C7659BCAC0D"_guid, kDispatch,
        kClassInfo}},
      {u"CListEntryWnd", "5FE20BE9-D3EB-4EF7-9C71-A91A9A36F11B"_guid, {"23DA4E68-3759-4388-A535-9A7BBF0AF637"_guid}},
      {u"CManualUpdateTips",
       "7544D2AB-7AEC-41B1-A7AC-3B8DE416C1CB"_guid,
       {"AC027D52-3C6B-4F51-8BEB-771B6A1C8166"_guid}},
      {u"CMVSKBanerCtrl", "C8A88E42-B28D-4134-9719-7839AD67EE60"_guid, {"F220E8CE-582F-4B61-ACDD-75D600DF0A6C"_guid}},
      {u"CSkribListButtonCtrl",
       "10518013-8715-4E73-881E-0377F0EDBAFA"_guid,
       {"D6EDA0C7-CD06-4884-9B9B-F1F6C1AFE74E"_guid}},
      {u"CUserItemCtrl",
       "C57E6B9E-9FCB-48FD-B5DF-1E4E7A81957D"_guid,
       {"F35FB7EA-DD2D-47A8-8C3B-70B05B9ACE6D"_guid, kDispatch, kClassInfo}},
      {u"CMenuTempParent",
       "9679CF52-4F5B-4AA7-9C8D-A5042A69145B"_guid,
       {"FD974CDB-FE47-45C0-8021-739C82A486CE"_guid, kDispatch, kClassInfo}},
      {u"CSkribScrollCtrl", "D6AD5D3E-B8A3-40C2-9DFB-07A8AAF4D1F7"_guid, {"31F47DC4-06E0-4152-8FE5-9E2509821717"_guid}},
      {u"CSkribFellowUserCtrl",
       "9B701963-647B-4948-8826-93E4D9810162"_guid,
       {"912006BF-48A1-4D3A-8992-8CBB35DFAE6E"_guid}},
      {u"CSkribMsgRichStatic",
       "5892CCFB-1439-4B04-B32D-15EE4AC27985"_guid,
       {"C7B2247D-52E5-4444-BED8-FAA30BED8E5E"_guid, "84C8769A-EEBB-4304-BC37-1420E5766AE9"_guid, kDispatch}},
      {u"CUrlTipCtrl", "1D4A33E7-A6C6-44FE-B83B-4FB1A73246F5"_guid, {"08334259-9491-47C6-98D2-4DA7223FB0AA"_guid}},
      {u"CListBtnPopupWndMgr",
       "C43AF8D5-DC05-4843-9AD7-0AE98FD711ED"_guid,
       {"84B0D332-9102-471A-A7AC-79C50683AE50"_guid}},
      {u"CBusinessAreaCtrl",
       "1E6A9CA0-FDCA-4F9A-B8F7-D2C1D7370489"_guid,
       {"54C8DA1C-9774-4D53-8A06-DB7A42EB924D"_guid}},
      {u"CFindPageCtrlEx", "0D4ADD91-96A0-427E-805F-AF29D64640B2"_guid, {"EDC2940F-6977-4E59-B0F6-66938C2385FC"_guid}},
      {u"CServerCtrlBitExtEntry",
       "A8C84F26-E7E4-4982-B52D-F9F31CA38B58"_guid,
       {"F4DEC9BD-F855-4399-92E6-341E73ED71C1"_guid, "F091B832-205B-4F34-8EC7-D1BF26B6B614"_guid, kClassInfo}},
      {u"CSkribImageIconCtrl",
       "FDA641EE-FDE0-4494-85D7-D64424731C38"_guid,
       {"C7D07619-3B21-4496-BEB3-1E8A3F3DCF4C"_guid, "9294FFA1-C82F-22B5-382C-AA0C9FC6299C"_guid,
        "85675A56-F6F5-4D26-8334-888FF31DDE43"_guid, "24A92AD1-D975-4DA9-91B8-9E9DA9EA9C3B"_guid,
        "6CCBBC7B-5C0A-49AA-B199-6733FDCD7DD4"_guid, kDispatch}},
      {u"CImageUploadEditer",
       "58A6364C-F155-46D4-9C2C-A34CEC4EC8F2"_guid,
       {"FF74F297-86F2-4EC8-9162-673EB4FA1AE4"_guid, "4FF1A1C0-C91E-4322-A068-77DA38B1C3D4"_guid,
        "070D8469-C7A1-489A-ADCD-B234CE528731"_guid, "9294FFA1-C82F-22B5-382C-AA0C9FC6299C"_guid,
        "85675A56-F6F5-4D26-8334-888FF31DDE43"_guid, "24A92AD1-D975-4DA9-91B8-9E9DA9EA9C3B"_guid,
        "6CCBBC7B-5C0A-49AA-B199-6733FDCD7DD4"_guid, "A0628F96-C08C-476B-BECF-9CF312CAA06C"_guid,
        "13AA29E1-06B3-4A5F-9647-B40E620B0CF5"_guid, kDispatch, kClassInfo}},
      {u"CSkribImagePreviewContainer", "DD55FB94-98C3-4154-AF85-E37706D76926"_guid, {}},
      {u"CSkribImagePreviewUnit",
       "CD9C007E-4E1A-4D8D-B5A6-98197F134F0C"_guid,
       {"A785D81A-61B3-4F02-A547-61932E6220FC"_guid, "9294FFA1-C82F-22B5-382C-AA0C9FC6299C"_guid,
        "85675A56-F6F5-4D26-8334-888FF31DDE43"_guid, "24A92AD1-D975-4DA9-91B8-9E9DA9EA9C3B"_guid,
        "6CCBBC7B-5C0A-49AA-B199-6733FDCD7DD4"_guid, kDispatch, kClassInfo}},
      {u"CSKThumbnailCtrl",
       "A0C4FB9C-84A3-4E0D-86E3-62862058AC98"_guid,
       {"0FA9675D-F846-4026-9AB8-D246BA66AD9C"_guid, "9294FFA1-C82F-22B5-382C-AA0C9FC6299C"_guid,
        "85675A56-F6F5-4D26-8334-888FF31DDE43"_guid, "24A92AD1-D975-4DA9-91B8-9E9DA9EA9C3B"_guid,
        "6CCBBC7B-5C0A-49AA-B199-6733FDCD7DD4"_guid, "6AD9DE48-EFF6-4432-B542-339A62B03E5E"_guid, kDispatch,
        kClassInfo}},
      {u"CListTopOperateAreaCtrl",
       "AAEFF1A5-7B9F-4F53-8B11-E06A11361D70"_guid,
       {"1E0772AD-3627-451E-A81A-CC63FD5B2A2F"_guid, kDispatch, kClassInfo}},
      {u"CRelationListPageCtrl",
       "E65356CC-70F5-41E4-8790-2DA4C41E26E4"_guid,
       {"256D653B-17C7-4D52-B9A5-B49F4A2C2A53"_guid, kDispatch, kClassInfo}},
      {u"CAdvConfigExtInSkrib",
       "B5C4B231-C6E3-454E-9E6E-2F4CA63BCD0E"_guid,
       {"E094494E-D336-492A-8037-F9581A01EC78"_guid, "5692D4B5-92A7-454B-9024-F4CF96E1D4FC"_guid, kDispatch,
        kClassInfo}},
      {u"CAtMePageCtrl", "F898F1C0-4C06-4145-8710-182D05368526"_guid, {"9DABBBA8-44BE-49D9-A38A-A1B61D919C02"_guid}},
      {u"CNoResultCtrl", "E19D8B17-9D80-41A2-B282-111C98A48DDA"_guid, {}},
      {u"CGuestPageCtrl", "5D1A5EA1-4E3C-4E7D-BF9A-46655C87CB0A"_guid, {"939E31E4-F395-482E-91A6-546AAD3C1BA2"_guid}},
      {u"CGuestInfoItemCtrl",
       "1B34B199-FC1A-4655-B608-A1C165B13423"_guid,
       {"9E1E5D23-2FC0-4327-BF4D-FAD172DF248D"_guid, kDispatch, kClassInfo}},
      {u"CMyInfoItemCtrl",
       "E14368CC-E370-4CDC-8F7D-E51C9AEE21E9"_guid,
       {"2F55CCD1-865F-452E-87EA-12EA84581CFF"_guid, kDispatch, kClassInfo}},
      {u"CMVSkribFullContextSearchLogicMgr",
       "C2CD7E4C-4C7B-4D28-A409-50F6CAC371F6"_guid,
       {"9E49B082-8CE4-428A-9FE4-875B4B9C1D27"_guid, "5D206F0D-9BFE-4691-B1CE-1C7659BCAC0D"_guid, kDispatch,
        kClassInfo}},
      {u"CFaultItemCtrlMgr", "B0D2981A-D1FA-43AA-8DA0-8589263653BD"_guid, {}},
      {u"CMVLoadingCtrl", "127C3D22-2BE9-42F7-9A95-29EC48A68FC0"_guid, {}},
      {u"CPageItemCmdAgent", "2AF5B99C-C20E-4F3F-9942-941FF023A44D"_guid, {}},
      {u"CSkribVideoIconCtrl",
       "B0C42BF3-E7C6-4F73-9B7D-5C0D685B35C6"_guid,
       {"A630DD8C-A299-4653-985E-8F753782A620"_guid, kClassInfo}},
      {u"CPrivateMsgItemFactory",
       "F5E50CA0-2717-4D05-8EBC-A4749952A3C0"_guid,
       {"088ADA78-3640-4269-ADBC-B06740D59CC1"_guid, kDispatch}},
      {u"CSKVideoThumbnailCtrl",
       "189021E7-44B9-4739-997E-71371ACBC208"_guid,
       {"BEA593C1-A604-4B0C-AD25-633950A5C0DD"_guid, "9294FFA1-C82F-22B5-382C-AA0C9FC6299C"_guid,
        "85675A56-F6F5-4D26-8334-888FF31DDE43"_guid, "24A92AD1-D975-4DA9-91B8-9E9DA9EA9C3B"_guid,
        "6CCBBC7B-5C0A-49AA-B199-6733FDCD7DD4"_guid, "6AD9DE48-EFF6-4432-B542-339A62B03E5E"_guid, kDispatch,
        kClassInfo}},
      {u"CBlockListItemCtrl",
       "2DD01EE4-3F24-4F40-9ADC-E5474D9277C8"_guid,
       {"468A7EB1-A3B5-4EE2-9018-7213BB2688D6"_guid, "9294FFA1-C82F-22B5-382C-AA0C9FC6299C"_guid,
        "24A92AD1-D975-4DA9-91B8-9E9DA9EA9C3B"_guid, kDispatch, kClassInfo}},
      {u"CBlockListPageCtrl",
       "1A748744-5F14-4A67-B9B7-C0BFAE72FF38"_guid,
       {"68B26D13-6297-43AA-8278-A584CC769830"_guid, "8E556178-3FD9-454D-9E16-746D4F9A409C"_guid,
        "9294FFA1-C82F-22B5-382C-AA0C9FC6299C"_guid, "24A92AD1-D975-4DA9-91B8-9E9DA9EA9C3B"_guid, kDispatch,
        kClassInfo}},
      {u"CMyTopicListPageCtrl",
       "210FC799-34A3-4424-B842-448C9D6ADB84"_guid,
       {"917CD91C-9ED5-42B3-846B-6FC14487784E"_guid, "8E556178-3FD9-454D-9E16-746D4F9A409C"_guid,
        "9294FFA1-C82F-22B5-382C-AA0C9FC6299C"_guid, "24A92AD1-D975-4DA9-91B8-9E9DA9EA9C3B"_guid, kDispatch,
        kClassInfo}},
      {u"CTopicListItem",
       "E9E67B1C-4C48-440F-8378-75487B36D634"_guid,
       {"080936FF-DD9A-4044-AD60-78D00BCA6B8D"_guid, "9294FFA1-C82F-22B5-382C-AA0C9FC6299C"_guid,
        "24A92AD1-D975-4DA9-91B8-9E9DA9EA9C3B"_guid, "6AD9DE48-EFF6-4432-B542-339A62B03E5E"_guid, kDispatch,
        kClassInfo}},
      {u"CHotTopicListItem",
       "C0B8E4E5-1D83-4D70-A8EE-194193EDF2E0"_guid,
       {"428BCFC4-9B80-4FE2-8C8C-D37963BA271D"_guid}},
      {u"CHotTopicListPageCtrl",
       "FD43FC9E-CB3F-4C22-92D6-14AA19C21D42"_guid,
       {"1A96939C-B347-43C1-A0E5-9F7E433FAF42"_guid}},
      {u"CSkribBroadcastHallPageCtrl", "BB8598A7-81CC-415E-9A65-14AFD6C1E2F7"_guid, {}},
      {u"CSkribInputMgr",
       "7FA0F295-BFEC-4071-8E63-7C365ADA5361"_guid,
       {"5FD5BB85-D93B-466D-934C-7D6F4E763AD6"_guid, "5D206F0D-9BFE-4691-B1CE-1C7659BCAC0D"_guid, kDispatch,
        kClassInfo}},
      {u"CBroadcastWnd", "58E73D01-45D6-449E-8319-C0DAEB067FCC"_guid, {}},
      {u"CEmptyReplyWnd", "1159948B-9549-42D2-A12F-F036490DDFEB"_guid, {}},
      {u"CSkribMsgEdit", "6C0F491D-7451-47D6-9CD0-05D8E6DF40A0"_guid, {"51A12AC0-46F0-4CB9-A6CC-BB88A0153DBF"_guid}},
      {u"CSkribRecverEdit", "00E148A5-D781-44D7-848B-160B97A3DFD1"_guid, {}},
      {u"CMVSearchResultPageCtrl",
       "8FF023C0-ED31-4C04-BDAB-1C9832F4FD0C"_guid,
       {"6FB9FE02-61D7-4EFD-8899-092A8153DBBE"_guid, "8E556178-3FD9-454D-9E16-746D4F9A409C"_guid}},
      {u"CBuddySkribInfoMgr",
       "CFF08C84-13EE-4432-9AB7-4BA9269D68C2"_guid,
       {"F0DA8040-3D60-4E78-83C2-4D1282040342"_guid}},
      {u"CSkribMainFrameEnterExtMgr", "978CA430-3983-4755-A82D-8DBB39C7B52B"_guid, {}},
      {u"CSkribManualUpdateInfo",
       "2C6306EF-DC0C-460B-A5DF-2A7CB61DCEA3"_guid,
       {"28F61955-190A-4C1C-B959-D43843323617"_guid, "5D206F0D-9BFE-4691-B1CE-1C7659BCAC0D"_guid, kDispatch,
        kClassInfo}},
      {u"CSkribTipInfoCtrl",
       "27259C4D-A0E8-497E-A2BC-4565D5B83885"_guid,
       {"DDD51C8C-BE13-4F3B-AF27-F5537E79C990"_guid, "9294FFA1-C82F-22B5-382C-AA0C9FC6299C"_guid,
        "85675A56-F6F5-4D26-8334-888FF31DDE43"_guid, "24A92AD1-D975-4DA9-91B8-9E9DA9EA9C3B"_guid,
        "6CCBBC7B-5C0A-49AA-B199-6733FDCD7DD4"_guid, "6AD9DE48-EFF6-4432-B542-339A62B03E5E"_guid, kDispatch,
        kClassInfo}},
      {u"CSkribInviteWin", "799C8963-9461-40F2-AA7F-3D0A0B1E1B15"_guid, {"5421983D-AA0F-4D54-9409-B45DAFD1B716"_guid}},
      {u"CMVSkribShareVideoMgr",
       "A6525421-E12B-432A-89EF-C65E961AB2FB"_guid,
       {"FC6EF6A2-324E-4353-8D0E-EB82E489D189"_guid, "5D206F0D-9BFE-4691-B1CE-1C7659BCAC0D"_guid, kClassInfo}},
      {u"CSkribVideoPreviewUnit", "6235DC06-66CE-4E0C-A4C9-0BC78EE0D511"_guid, {}},
      {u"CUserInfoWnd", "A6AC9EE7-E2DA-422E-8A0A-64A0D681CE0C"_guid, {"CDA309B6-4246-4BFD-9B29-D09EF998FB9C"_guid}},
      {u"CSkribUserInfoMgr",
       "C9997FAF-3154-457A-8F6F-B82280076A8D"_guid,
       {"07DCB229-1C46-48CD-9E5D-5C3DA5E1E758"_guid}},
      {u"CMVSkribMusicMgr", "46CBD7EA-D787-4152-8634-9E0A85E14003"_guid, {}},
      {u"CSkribMusicItemCtrl",
       "66745DA2-AF97-4AD9-BFC5-EEB923FC1A2C"_guid,
       {"DDC16F34-A4E6-4F58-80FE-160939495AC3"_guid}},
      {u"CSkribMusicPlayerUICtrl",
       "F79A4A70-65FE-4542-91EF-1D49200D96C9"_guid,
       {"24B411FB-73A5-4B9B-A164-7D7B8EC1AA9A"_guid}},
      {u"CMVSkribShareMusicMgr",
       "4BD233C9-61F5-41A4-ADFB-A64E77F7613D"_guid,
       {"932A4B6E-C426-4D47-B8AF-66943716C418"_guid, kDispatch}},
      {u"CSkribContainerFrame",
       "7CDDA941-CDAF-4AA9-A7EE-044A4EFEDEEB"_guid,
       {"131ACFD0-56D6-4BEE-BC2E-56ED3FB8F03A"_guid, kDispatch, kClassInfo}},
      {u"CSkribMainFrameMgr",
       "712FD146-7096-4FB2-B157-37065A5BCF81"_guid,
       {"C39A734D-6075-4C60-960A-2570EF39E7B1"_guid, "5D206F0D-9BFE-4691-B1CE-1C7659BCAC0D"_guid, kDispatch,
        kClassInfo}},
      {u"CSkribMainFrame",
       "58B44166-3BD0-4BDC-91A6-2F7EF6848EAA"_guid,
       {"F217F206-E1B7-4CAE-87FF-4EED9D9C175A"_guid, "4E2C73AE-1644-4510-86B9-E2F51EA21F92"_guid, kDispatch,
        kClassInfo}},
      {u"CAdPageLogic2", "2EAB6E2C-A7CB-4BAA-B10C-C5DA39F09114"_guid, {"B346B929-9A6F-410D-9177-7AFF482ED549"_guid}},
      {u"CUserListArrayPage",
       "3339570E-864E-4D27-8154-A2C80129DC11"_guid,
       {"09B8C372-A1FF-4EF2-9646-F7D164E0B8E4"_guid, kDispatch, kClassInfo}},
      {u"CUserListItemCtrl",
       "5B2D3F48-7DAB-4B2D-879C-C7973AE7553E"_guid,
       {"D040003C-3B17-4571-AA84-C18348E47A04"_guid, kDispatch, kClassInfo}},
      {u"CSkribListLogicHelper",
       "335E6B9A-2834-4612-A8BE-2080C38ACBB8"_guid,
       {"5D206F0D-9BFE-4691-B1CE-1C7659BCAC0D"_guid, "1F94AA4F-137B-4007-8810-8290EB356F07"_guid, kDispatch}},
      {u"CSkribListWndMgr", "B63B83D8-F156-4604-A1BE-32CEFF50654F"_guid, {}},
      {u"CAccountDataLogic",
       "4C03FA63-F4F6-4F5E-9FD1-4606E3948F46"_guid,
       {"1158A498-86FB-43B8-A086-BF60495E43B1"_guid}},
      {u"CAccountItem",
       "0F760BFE-1E34-4C3E-A499-2C5EB9B2B4F3"_guid,
       {"6CCBBC7B-5C0A-49AA-B199-6733FDCD7DD4"_guid, "FD9520DE-F586-486C-BB1B-B051D0851023"_guid}},
      {u"CAccountItemFactory",
       "E2EFAC8B-4E20-4ADE-850A-AB4D1046DC6B"_guid,
       {"AA2E0157-3B10-4B81-956B-383939F340EA"_guid}},
      {u"CAccountItemContainer",
       "48A2BDA5-55EF-40E7-BA82-F74AE2EF5762"_guid,
       {"ADE8B383-23FC-4110-8B59-E81F9E3B9283"_guid}},
      {u"CListWnd", "B0651E90-2458-414E-8646-832A520E3841"_guid, {"BBCE7449-4961-4C3A-8661-54CCDC607639"_guid}},
      {u"CSKFrame", "E796B68A-19AB-444E-8C51-A0A6EB034BC3"_guid, {}},
      {u"CListInfoMemberWnd", "E99E76E1-1F23-4CE7-AED7-B7B491ED9392"_guid, {}},
      {u"CListInfoPage",
       "02AA1947-D3E4-4666-8C7C-53FB52C33A36"_guid,
       {"A465E580-7A7E-4683-A87F-508F15279888"_guid, "9294FFA1-C82F-22B5-382C-AA0C9FC6299C"_guid,
        "85675A56-F6F5-4D26-8334-888FF31DDE43"_guid, "24A92AD1-D975-4DA9-91B8-9E9DA9EA9C3B"_guid,
        "6CCBBC7B-5C0A-49AA-B199-6733FDCD7DD4"_guid, kDispatch, kClassInfo}},
      {u"CMVMsgRemindTipMgr",
       "4D961CB7-8A09-4DC1-9F35-29C9EF6A4C9A"_guid,
       {"44C37F0C-AF22-4809-9DC1-F7D53EBC3529"_guid}},
      {u"CPeoPlePageCtrlEx",
       "28117869-F707-465A-9992-7A135EC40027"_guid,
       {"76E6860A-3131-4FA3-858A-116DD2037369"_guid}},
      {u"CMVSkribFindFamousLogicMgr",
       "73055863-75DE-45B3-8374-1576D9A2873A"_guid,
       {"BE5D6967-24CC-451D-8C5E-B8B656A23A20"_guid}},
      {u"CSkribPersonHallPageCtrl",
       "8731E7D0-046E-4C7A-8DCE-C5FDB0A53818"_guid,
       {"F841534A-BBDF-4BAC-A2D3-1820853EE700"_guid}},
      {u"CSKImageDrawPanel",
       "7158D414-7F07-4CC5-AFD2-296D59403E1F"_guid,
       {"F4284843-D9AD-49C3-99EE-221C1EB3F7E7"_guid, "9294FFA1-C82F-22B5-382C-AA0C9FC6299C"_guid,
        "85675A56-F6F5-4D26-8334-888FF31DDE43"_guid, "24A92AD1-D975-4DA9-91B8-9E9DA9EA9C3B"_guid,
        "6CCBBC7B-5C0A-49AA-B199-6733FDCD7DD4"_guid, kDispatch, kClassInfo}},
      {u"CFetchLogicMgr", "42B9956B-CD75-419D-A18B-4D8F1C253E0F"_guid, {kDispatch, kClassInfo}},
      {u"CFansListMgr",
       "C91E8A6F-CCB3-454D-97FF-F8DAB2E01327"_guid,
       {"AF61B7C1-3FB4-4172-8139-B1AA5DCA993B"_guid, "5D206F0D-9BFE-4691-B1CE-1C7659BCAC0D"_guid, kDispatch,
        kClassInfo}},
      {u"CMVSkribFavorMsgMgr",
       "9969CE97-2A4F-4A9C-BC03-0A6D186AFFD6"_guid,
       {"032BEC80-33D4-40C4-9B7E-D8EAA0840AFC"_guid, "5D206F0D-9BFE-4691-B1CE-1C7659BCAC0D"_guid, kDispatch,
        kClassInfo}},
      {u"CRelativeLogicMgr",
       "48728221-CB94-4D21-8FCF-1CD0BBEBE4F3"_guid,
       {"F6FDAF5D-2530-40EC-A8F2-F45CCF8FD226"_guid, kClassInfo}},
      {u"CMVPraiseMsgUpdatingMgr",
       "966130D2-CE1C-4539-928F-5E888CA1D0A4"_guid,
       {"ECE8EAAD-5181-44E5-9E26-A2EB2588ECB5"_guid, "5D206F0D-9BFE-4691-B1CE-1C7659BCAC0D"_guid, kDispatch,
        kClassInfo}},
      {u"CSkribPluginEntry",
       "E19839A4-F6C6-460F-B5BA-4B82F5AA8631"_guid,
       {"AC92728F-C7A3-4CA4-A12A-7878897B8BF8"_guid, kDispatch, kClassInfo}},
      {u"CSKExtensionProvider",
       "8F5191F9-4A66-479F-9BDA-2C3C22542CC7"_guid,
       {"E094494E-D336-492A-8037-F9581A01EC78"_guid, "5D206F0D-9BFE-4691-B1CE-1C7659BCAC0D"_guid, kDispatch,
        kClassInfo}},
      {u"CSKSingletonService", "9935FBB2-3D43-43B6-B3E0-A64717D8EDD5"_guid, {}},
  };
  return all;
}

ComPtr<IUnknown> Create(const com::CreatorFn create) {
  ComPtr<IUnknown> made;
  EXPECT_EQ(create(nullptr, IUnknown::kIid, made.PutVoid()), S_OK);
  return made;
}

// Every class of the registration table: in the object map under its own name, made by its class id (a class that
// shares an id with a class before it in the table is made by its own creator), its ProgIDs naming that id and its
// threading model written.
TEST(ObjectMap, HoldsEveryClassOfTheTableMadeByItsIdWithItsProgIdAndThreading) {
  support::TestWorld world;
  ASSERT_EQ(core::module::RegisterServer(ObjectMap(), u"libskrib.so"), S_OK);
  ASSERT_EQ(ClassRanks().size(), 293u);
  std::set<GUID> made_by_id;
  for (const core::module::ClassRank& rank : ClassRanks()) {
    const std::u16string name(rank.name);
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    const MapEntry* own = OwnEntry(name);
    ASSERT_NE(own, nullptr) << "not in the object map";
    EXPECT_EQ(own->threading, rank.threading);

    ComPtr<IUnknown> made;
    if (made_by_id.insert(own->entry.clsid).second) {
      ComPtr<IClassFactory> factory;
      ASSERT_EQ(DllGetClassObject(own->entry.clsid, IClassFactory::kIid, factory.PutVoid()), S_OK);
      EXPECT_EQ(factory->CreateInstance(nullptr, IUnknown::kIid, made.PutVoid()), S_OK);
    } else {
      made = Create(own->entry.create);
    }
    EXPECT_TRUE(made);

    const std::u16string clsid = com::GuidToString(own->entry.clsid);
    EXPECT_EQ(ReadDefault(core::module::ProgIdOf(name) + u"\\CLSID"), clsid);
    EXPECT_EQ(ReadDefault(core::module::VersionIndependentProgIdOf(name) + u"\\CLSID"), clsid);
    EXPECT_EQ(ReadDefault(u"CLSID\\" + clsid + u"\\InprocServer32", u"ThreadingModel"),
              rank.threading == Threading::kApartment ? u"apartment" : u"free");
  }
}

TEST(ObjectMap, ClassesAnswerTheirInterfacesUnderTheirIds) {
  support::TestWorld world;
  for (const Answers& a : KnownAnswers()) {
    const std::u16string name(a.name);
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    const MapEntry* own = OwnEntry(name);
    ASSERT_NE(own, nullptr);
    if (a.clsid != GUID_NULL) {
      EXPECT_EQ(own->entry.clsid, a.clsid);
    }
    ComPtr<IUnknown> made = Create(own->entry.create);
    ASSERT_TRUE(made);
    for (const IID& iid : a.iids) {
      ComPtr<IUnknown> side;
      EXPECT_EQ(made->QueryInterface(iid, side.PutVoid()), S_OK)
          << std::string(com::GuidToString(iid).begin(), com::GuidToString(iid).end());
    }
  }
}

// Classes made inside an outer object: their interfaces then count on and answer for the outer one.
TEST(ObjectMap, ContainableClassesLiveInsideAnOuterObject) {
  support::TestWorld world;
  class COuter final : public com::Object<IMVCallbackKey> {
   public:
    HRESULT OnCallback(LONG, UINT_PTR, IMVData*) override { return S_OK; }
  };
  const std::pair<const char16_t*, IID> contained[] = {
      {u"CListTopOperateAreaCtrl", "1E0772AD-3627-451E-A81A-CC63FD5B2A2F"_guid},
      {u"CSkribMsgEdit", "D6979908-EAC3-4872-A8C4-022D24E4ECFC"_guid},
      {u"CSkribRichSysFace", "51032F96-C58C-4E41-B8DE-967D2680ADEB"_guid},
      {u"CSkribExt", "E094494E-D336-492A-8037-F9581A01EC78"_guid},
      {u"CUserListItemCtrl", "D040003C-3B17-4571-AA84-C18348E47A04"_guid},
      {u"CSKImageDrawPanel", "F4284843-D9AD-49C3-99EE-221C1EB3F7E7"_guid},
      {u"CSkribImageIconCtrl", "C7D07619-3B21-4496-BEB3-1E8A3F3DCF4C"_guid},
      {u"CMVSkribShareVideoMgr", "FC6EF6A2-324E-4353-8D0E-EB82E489D189"_guid},
      {u"CSKVideoThumbnailCtrl", "BEA593C1-A604-4B0C-AD25-633950A5C0DD"_guid},
      {u"CSkribVideoPreviewContainer", "96F34019-0E94-4B01-A07E-14C2E84D3CA5"_guid},
      {u"CSkribImagePreviewWnd", "68828F76-2333-4F84-A2EE-3D6ED06CF39B"_guid},
      {u"CSkribVideoPreviewUnit", "0210596A-3CCE-45AB-9537-E775729858DE"_guid},
      {u"CSkribWebKitTipsCtrl", kTipsCtrl},
      {u"CBroadcastWnd", kInputWnd},
      {u"CReBroadcastWnd", kInputWnd},
      {u"CReplyWnd", kInputWnd},
      {u"CCommentWnd", kInputWnd},
      {u"CEmptyReplyWnd", kInputWnd},
      {u"CPrivateReplyWnd", kInputWnd},
      {u"CPrivateWnd", kInputWnd},
      {u"CMVSkribIdMgr", "DC21F916-A18F-471F-A881-A42BFB9716D6"_guid},
      {u"CMVSkribForZimoMgr", "3CF5D50F-08D9-4155-B2EF-E1029E2354FA"_guid},
      {u"CMVSkribForGroupMgr", "B71A8E21-1CA8-4E0C-97E2-BABE313F05C1"_guid},
      {u"CMVSkribAtMePageLogicMgr", "898B0A50-8E55-404F-B6A2-BCE327929BBE"_guid},
  };
  for (const auto& [name, iid] : contained) {
    SCOPED_TRACE(std::string(name, name + std::char_traits<char16_t>::length(name)));
    const MapEntry* own = OwnEntry(name);
    ASSERT_NE(own, nullptr);
    auto outer = com::Make<COuter>();
    ComPtr<IUnknown> inner;
    void* refused = nullptr;
    EXPECT_EQ(own->entry.create(outer.get(), iid, &refused), CLASS_E_NOAGGREGATION) << "only IUnknown inside";
    ASSERT_EQ(own->entry.create(outer.get(), IUnknown::kIid, inner.PutVoid()), S_OK);
    ComPtr<IUnknown> side;
    ASSERT_EQ(inner->QueryInterface(iid, side.PutVoid()), S_OK);
    EXPECT_EQ(side.As<IUnknown>().get(), static_cast<IUnknown*>(outer.get())) << "the outer object's identity";
    EXPECT_TRUE(side.As<IMVCallbackKey>()) << "the outer object answers through it";
    side.Reset();
    inner.Reset();
  }
}

}  // namespace

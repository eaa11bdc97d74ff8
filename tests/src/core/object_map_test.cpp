/*
 * Checks the plug-in's class table the way a COM client meets it: classes are created, asked for
 * their interfaces, and looked up in the registry. The names come from ClassRanks, and OwnEntry
 * turns a name into the object-map entry that holds its id, creator and threading model.
 * KnownAnswers is a separate list of expectations and must name exactly the classes that
 * ClassRanks names. Each test sets up a TestWorld before it creates objects. The first test must
 * register the server before ReadDefault can find anything, while the others work on the objects
 * alone.
 */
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
#include "platform/lw/api/drop.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/rich_edit.h"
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
  // No key was opened here, so this return may skip RegCloseKey. Any return added further down has
  // to close the key first.
  if (RegOpenKeyW(HKEY_CLASSES_ROOT, path.c_str(), &key) != ERROR_SUCCESS) return u"<none>";
  // Filled in before the query, whose result is not looked at, so a value that cannot be read
  // still comes back as a recognisable text.
  std::u16string text = u"<none>";
  RegQueryStringW(key, name, &text);
  RegCloseKey(key);
  return text;
}

// The class's own entry: under its own id, not a second id it is made by too.
const MapEntry* OwnEntry(std::u16string_view name) {
  // The pointer returned from this loop points into the object map itself, not to a copy. The
  // callers use it within one turn of their loops and do not keep it.
  for (const MapEntry& m : ObjectMap()) {
    // A class can stand in the map more than once under the same name, with second_id set on the
    // extra entries. Without that condition the search could return such an entry, and the class
    // id checks and the ProgID checks would then compare against the wrong id.
    if (m.entry.name == name && !m.entry.second_id) return &m;
  }
  // A name without an entry of its own gives null, so callers have to test the result before they
  // read the entry.
  return nullptr;
}

// What each class of the table answers beyond IUnknown, as its description lists them. Classes that share an id
// are made by it as the first of them; the others are checked by their own creators.
struct Answers {
  // The key of the row. It has to match the name in the class table letter for letter, because it
  // is used both to find the map entry and to compare the two sets of names.
  const char16_t* name;
  // A row that writes {} here gets the null id, which means that the id is not compared. The class
  // is still created and asked for its interfaces, as with CLoadingItemCtrl.
  CLSID clsid;
  // The interfaces that must be answered, in no particular order. An object may answer more than
  // these without being noticed. An empty list, as for CSkribList, still demands that the class
  // can be created.
  std::vector<IID> iids;
};

// The ids written out here do not come from an interface's kIid. If an id changes in the plug-in's
// headers, the test fails instead of changing along with it. kClassInfo and kDispatch below are
// read from their interfaces and do follow such a change.
const IID kItemCtrl = "F1F294D3-992D-472F-B877-9B4EF0554049"_guid;
const IID kLoadingItemCtrl = "11ED56C4-9922-406E-9DBE-4C3562EFDA4F"_guid;
// The row of CPrivateMsgItemFactory spells out this same id, so a change here has to be made there
// as well.
const IID kMsgItemFactory = "088ADA78-3640-4269-ADBC-B06740D59CC1"_guid;
// Asked of both CSkribWebKitTipsCtrl and CSkribTipsCtrl. The row of the second spells the id out,
// while the list of containable classes further down uses this constant for both.
const IID kTipsCtrl = "75E2650B-BDBF-472E-B61A-29CE09101F5E"_guid;
const IID kInviteWinLogic = "2606C7BD-25CC-4BD0-8020-83E886EEC1BF"_guid;
const IID kSearchLogic = "EABD03C5-9C7F-41CD-BA4A-22B1AC318921"_guid;
// Shared by the sub-page rows. Three of those classes, CRightSubPage, CListWndRightSubPage and
// CMemberShowSubPage, also have the same class id, so neither id tells them apart and each has to
// be made by its own creator.
const IID kFramePage = "E2C991EF-5EE8-4047-AF21-C19D5D0B49D9"_guid;
const IID kListButtonPopup = "5E315EE0-A338-4EAE-9E30-362B293F9530"_guid;
// Asked of the input windows. CBroadcastWnd and CEmptyReplyWnd have empty interface lists in the
// table below, so for these two it is the test with the outer object that asks for this id.
const IID kInputWnd = "F3B097BF-4984-4AA2-ACB4-7F50A17AA8B0"_guid;
// The rows of the three getters that use this id give no class id, so their names and interfaces
// are checked but their ids are not.
const IID kSmartDataGetter = "227B071B-4BF1-4BFE-9DA4-173AB63F29A4"_guid;
const IID kClassInfo = IProvideClassInfo::kIid;
const IID kDispatch = IDispatch::kIid;
// Part of the sets for services and managers. The rows of CMVSkribCommonUrlMgr,
// CMVSkribShareVideoMgr and CSkribListLogicHelper spell the same id out, since they do not use
// those sets.
const IID kService = "5D206F0D-9BFE-4691-B1CE-1C7659BCAC0D"_guid;
// Kept out of kMsgPage because CMsgPageCtrlBase lists that set without this id. The concrete page
// rows, CHomePageCtrl for example, name both.
const IID kMsgPageCallback = "82ADDF31-5236-4271-ADD3-0A7CF5EA374E"_guid;
// Reaches the rows in three ways: through kMsgPage, by this name in the two hot-events pages, and
// spelt out in rows such as CBlockListPageCtrl.
const IID kPageCtrl = "8E556178-3FD9-454D-9E16-746D4F9A409C"_guid;
// Kept apart from kWindowLevel, since some windows, CGeographySelectWnd for one, list the window
// interfaces without this id.
const IID kPopupWindow = "5EF9D731-6286-480C-9084-7EED19371A70"_guid;

// The interfaces every class of a kind answers.
const std::vector<IID> kServiceIds = {kService, kDispatch, kClassInfo};
// The service set without kService, for controls and windows. Like the other sets it copies its
// ids when it is built, and constants of one source file are initialised in the order they are
// written, so the ids have to stand above the sets.
const std::vector<IID> kComIds = {kDispatch, kClassInfo};
// QueryInterface answers only for the ids an object has been given, and answering for one level
// does not bring the others along. Each level is therefore asked for by its own id.
const std::vector<IID> kControlLevel = {ILWControl::kIid, ILWFrame::kIid, ILWElement::kIid};
// The four edit interfaces of CSkribMsgEdit and CSkribRecverEdit. ILWRichEditFace and the control
// level are not included, so both rows add them separately.
const std::vector<IID> kRichEditLevel = {ILWRichEdit::kIid, ILWRichEditBase::kIid, ILWEdit::kIid, ILWEditBase::kIid};
// The second id, ILWWindowBase, is also what the drop target test uses, together with
// ILWWindowSideA, to decide that an object is a window.
const std::vector<IID> kWindowLevel = {ILWWindow::kIid, ILWWindowBase::kIid};
// Rows that name this set have their drop target checked by the interface test as well. Many
// window rows, CCommentWnd for example, give only kWindowLevel, and for those the separate drop
// target test does the work.
const std::vector<IID> kWindowSides = {ILWWindowSideA::kIid, ILWWindowSideB::kIid, IDropTarget::kIid};
// These four do not have to come together: rows such as CPageMsgFilterCtrl name ILWFrameListener
// alone. Use the set only for a class that answers all four.
const std::vector<IID> kControlSides = {ILWFrameListener::kIid, ILWListenerHost::kIid, ILWEventHandler::kIid,
                                        ILWControlEvents::kIid};
// The managers of the host's windows are extension providers.
const std::vector<IID> kManagerIds = {"E094494E-D336-492A-8037-F9581A01EC78"_guid, kService, kDispatch};
// The two interfaces that the message pages have in common, one id written out and the other taken
// from kPageCtrl above.
const std::vector<IID> kMsgPage = {"229639A6-A547-4CE6-B92E-DEF8766F9EC5"_guid, kPageCtrl};

// The two overloads let Ids() take single ids and whole sets in any mixture, with the type of each
// argument choosing the one that is called.
void Append(std::vector<IID>& all, const IID& id) { all.push_back(id); }
// Ids are added at the end and repeats are not removed. An id that is given both alone and through
// a set would simply be asked for twice.
void Append(std::vector<IID>& all, const std::vector<IID>& ids) { all.insert(all.end(), ids.begin(), ids.end()); }

// A class's own interfaces followed by the sets of its kind.
template <class... Parts>
std::vector<IID> Ids(const Parts&... parts) {
  // The fold below appends the arguments from left to right. For example, Ids(kInputWnd,
  // kPopupWindow, kControlLevel, kWindowLevel, kComIds) gives 1 + 1 + 3 + 2 + 2 = 9 ids.
  std::vector<IID> all;
  (Append(all, parts), ...);
  return all;
}

// Holds one row for each class of the table, and the interface test fails if either side has a
// name the other lacks. A new class therefore needs a row here and a new total in the registration
// test. If it can live inside an outer object, it also needs an entry in the list of the last
// test.
const std::vector<Answers>& KnownAnswers() {
  // Built on the first call and then shared. By that time the id sets above are initialised, so
  // the rows can copy from them, and the references handed out stay good until the program ends.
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
      {u"CHotMsgItemFactory", {}, {kMsgItemFactory, kDispatch, kClassInfo}},
      {u"CMicroChannelMsgItemFactory", {}, {kMsgItemFactory, kDispatch, kClassInfo}},
      {u"CSkribInputWndBase", "9C6E1D85-9CA6-44C1-84C5-FE9F9B7E3A5C"_guid,
       Ids(kInputWnd, kPopupWindow, kControlLevel, kWindowLevel, kComIds)},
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
      {u"CSkribRichSysFace",
       {},
       {"51032F96-C58C-4E41-B8DE-967D2680ADEB"_guid, "87FDD4E9-11E0-4998-A458-E37A22534884"_guid, kClassInfo}},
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
      {u"CMVSkribVideoMgr", "FA2F81C6-7D22-4102-920E-3DD538DDCFD5"_guid,
       Ids("7FD95358-1C31-4BE9-8C3C-7FC244768FE1"_guid, kServiceIds)},
      {u"CSkribCSCConfigureMgr",
       "29E1E686-1BD9-4A24-82DE-27AE9457B19E"_guid,
       {"B68ABE38-D7D7-426D-861E-4C142DF1AD52"_guid}},
      {u"CSkribCuStomHeadMgr", "B85C02EB-8A87-4AB9-AEC2-AA9FD6FBFC07"_guid,
       Ids("D55559AF-7C79-4303-8759-05B0312A7E96"_guid, kServiceIds)},
      {u"CMVSkribForGroupMgr", "BBD45EBA-2478-4247-B8F7-CD7A5FAD7E71"_guid,
       Ids("B71A8E21-1CA8-4E0C-97E2-BABE313F05C1"_guid, kServiceIds)},
      {u"CMVSkribForZimoMgr", "2674EA8D-0906-4C53-AD3E-4268354646E6"_guid,
       Ids("3CF5D50F-08D9-4155-B2EF-E1029E2354FA"_guid, kServiceIds)},
      {u"CMVSkribMsgPumpExMgr", "E62ED484-2935-4854-997F-A4C5ACE5E3D1"_guid,
       Ids("8EDD7DD6-9F72-4629-80CF-22C53142427F"_guid, kServiceIds)},
      {u"CMVSkribMsgPumpMgr", "462209AB-AF73-4D0E-8E41-6F6A669F9B3C"_guid,
       Ids("4A1F418F-272F-4D8F-9091-18C5C55888D3"_guid, kServiceIds)},
      {u"CMVSkribMsgMgr", "D214E1EF-C32C-4EE4-883C-18A8FC0A34B6"_guid,
       Ids("7D7BF455-CEC4-4654-A0C1-B6C48DDFFFEF"_guid, kServiceIds)},
      {u"CMVSkribIdMgr", "BAD460E6-DFAA-4234-A59A-2FBC95B53744"_guid,
       Ids("DC21F916-A18F-471F-A881-A42BFB9716D6"_guid, kServiceIds)},
      {u"CMVSkribMsgFragmentMgr", "E58C11B0-49E9-49A5-854B-CFC94BDF1C6C"_guid,
       Ids("1AE349E4-944A-4E55-A4FE-22259749F5DD"_guid, kServiceIds)},
      {u"CMVSkribRelationMgr",
       "05933CE3-EF19-46A8-8DE5-2EEFC6B2FE67"_guid,
       {"674BBE8F-86A8-4DC5-B780-F18B6D57606C"_guid, kDispatch, kClassInfo}},
      {u"CMVSkribRemindMgr",
       "205CBD5E-D682-48D0-80DC-DF5163EB7A68"_guid,
       {"9B36F919-446D-4CA9-A759-B041D839B215"_guid, kDispatch, kClassInfo}},
      {u"CMVSkribCommonUrlMgr",
       "A3201E78-924F-42B1-BCD9-A7D7B8816411"_guid,
       {"CB210469-86DF-46E4-99D3-2E221928C455"_guid, "5D206F0D-9BFE-4691-B1CE-1C7659BCAC0D"_guid, kDispatch,
        kClassInfo}},
      {u"CFollowArray", "F59D356A-6A83-4666-8DBA-04DB79E654CB"_guid, {kClassInfo}},
      {u"CUserArray", "24976A23-5BAC-4C93-813E-E4EFBCE73FE7"_guid, {kClassInfo}},
      {u"CSkribList", "BCE698A3-04B1-4C41-90D6-ABDB100402C0"_guid, {}},
      {u"CMVSkribPageMgr", "6A181D62-5D29-410D-A2D9-A41F19E3E980"_guid,
       Ids("DB9B21FC-85EE-4591-A88D-6B980992B88C"_guid, kServiceIds)},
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
        "6CCBBC7B-5C0A-49AA-B199-6733FDCD7DD4"_guid, ILWCalcSize::kIid, kDispatch, kClassInfo}},
      {u"CImageUploadEditer",
       "58A6364C-F155-46D4-9C2C-A34CEC4EC8F2"_guid,
       {"FF74F297-86F2-4EC8-9162-673EB4FA1AE4"_guid, "4FF1A1C0-C91E-4322-A068-77DA38B1C3D4"_guid,
        "070D8469-C7A1-489A-ADCD-B234CE528731"_guid, "9294FFA1-C82F-22B5-382C-AA0C9FC6299C"_guid,
        "85675A56-F6F5-4D26-8334-888FF31DDE43"_guid, "24A92AD1-D975-4DA9-91B8-9E9DA9EA9C3B"_guid,
        "6CCBBC7B-5C0A-49AA-B199-6733FDCD7DD4"_guid, "A0628F96-C08C-476B-BECF-9CF312CAA06C"_guid,
        "13AA29E1-06B3-4A5F-9647-B40E620B0CF5"_guid, IDropTarget::kIid, kDispatch, kClassInfo}},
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
       {"256D653B-17C7-4D52-B9A5-B49F4A2C2A53"_guid, "7DF20C2F-8221-44F1-BB4F-FED6BE12F2B6"_guid, kDispatch,
        kClassInfo}},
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
      {u"CMVSkribFullContextSearchLogicMgr", "C2CD7E4C-4C7B-4D28-A409-50F6CAC371F6"_guid,
       Ids("9E49B082-8CE4-428A-9FE4-875B4B9C1D27"_guid, kServiceIds)},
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
      {u"CSkribInputMgr", "7FA0F295-BFEC-4071-8E63-7C365ADA5361"_guid,
       Ids("5FD5BB85-D93B-466D-934C-7D6F4E763AD6"_guid, kServiceIds)},
      {u"CBroadcastWnd", "58E73D01-45D6-449E-8319-C0DAEB067FCC"_guid, {}},
      {u"CEmptyReplyWnd", "1159948B-9549-42D2-A12F-F036490DDFEB"_guid, {}},
      {u"CSkribMsgEdit", "6C0F491D-7451-47D6-9CD0-05D8E6DF40A0"_guid,
       Ids("D6979908-EAC3-4872-A8C4-022D24E4ECFC"_guid, kRichEditLevel, kControlLevel, kControlSides,
           ILWRichEditFace::kIid, kComIds)},
      {u"CSkribRecverEdit", "00E148A5-D781-44D7-848B-160B97A3DFD1"_guid,
       Ids("5531BACA-B9B0-41CE-A5DB-F4CC4999C58B"_guid, kRichEditLevel, kControlLevel, kControlSides,
           ILWRichEditFace::kIid, kDispatch)},
      {u"CMVSearchResultPageCtrl",
       "8FF023C0-ED31-4C04-BDAB-1C9832F4FD0C"_guid,
       {"6FB9FE02-61D7-4EFD-8899-092A8153DBBE"_guid, "8E556178-3FD9-454D-9E16-746D4F9A409C"_guid}},
      {u"CBuddySkribInfoMgr",
       "CFF08C84-13EE-4432-9AB7-4BA9269D68C2"_guid,
       {"F0DA8040-3D60-4E78-83C2-4D1282040342"_guid}},
      {u"CSkribMainFrameEnterExtMgr", "978CA430-3983-4755-A82D-8DBB39C7B52B"_guid, kManagerIds},
      {u"CSkribManualUpdateInfo", "2C6306EF-DC0C-460B-A5DF-2A7CB61DCEA3"_guid,
       Ids("28F61955-190A-4C1C-B959-D43843323617"_guid, kServiceIds)},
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
      {u"CSkribVideoPreviewUnit", "6235DC06-66CE-4E0C-A4C9-0BC78EE0D511"_guid,
       Ids("0210596A-3CCE-45AB-9537-E775729858DE"_guid, kControlLevel, kControlSides, kComIds)},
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
      {u"CSkribMainFrameMgr", "712FD146-7096-4FB2-B157-37065A5BCF81"_guid,
       Ids("C39A734D-6075-4C60-960A-2570EF39E7B1"_guid, kServiceIds)},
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
      {u"CFetchLogicMgr", "42B9956B-CD75-419D-A18B-4D8F1C253E0F"_guid,
       Ids("2F031C3F-F16A-4F05-AE04-08A4E6D39075"_guid, kServiceIds)},
      {u"CFansListMgr", "C91E8A6F-CCB3-454D-97FF-F8DAB2E01327"_guid,
       Ids("AF61B7C1-3FB4-4172-8139-B1AA5DCA993B"_guid, kServiceIds)},
      {u"CMVSkribFavorMsgMgr", "9969CE97-2A4F-4A9C-BC03-0A6D186AFFD6"_guid,
       Ids("032BEC80-33D4-40C4-9B7E-D8EAA0840AFC"_guid, kServiceIds)},
      {u"CRelativeLogicMgr",
       "48728221-CB94-4D21-8FCF-1CD0BBEBE4F3"_guid,
       {"F6FDAF5D-2530-40EC-A8F2-F45CCF8FD226"_guid, kClassInfo}},
      {u"CMVPraiseMsgUpdatingMgr", "966130D2-CE1C-4539-928F-5E888CA1D0A4"_guid,
       Ids("ECE8EAAD-5181-44E5-9E26-A2EB2588ECB5"_guid, kServiceIds)},
      {u"CSkribPluginEntry",
       "E19839A4-F6C6-460F-B5BA-4B82F5AA8631"_guid,
       {"AC92728F-C7A3-4CA4-A12A-7878897B8BF8"_guid, kDispatch, kClassInfo}},
      {u"CSKExtensionProvider", "8F5191F9-4A66-479F-9BDA-2C3C22542CC7"_guid,
       Ids("E094494E-D336-492A-8037-F9581A01EC78"_guid, kServiceIds)},
      {u"CSKSingletonService", "9935FBB2-3D43-43B6-B3E0-A64717D8EDD5"_guid,
       Ids("1FE2FA4F-3C50-4040-AD92-7BFC54115EC3"_guid, kServiceIds)},
      {u"CAdFrameMsgItemFactory", "52D3206C-5A08-4F07-B587-E25840F5F78A"_guid, Ids(kMsgItemFactory, kDispatch)},
      {u"CAdvSearchCtrl", "93A41B02-5FE1-4732-9F80-C2DA243E27E3"_guid,
       Ids("285357BC-BBB5-403F-A27B-E75307E7F148"_guid, kControlLevel)},
      {u"CAroundPageCtrl", "EDCE41A8-920C-4AF3-A65D-C84500FE0D0E"_guid,
       Ids("EDCE41A8-920C-4AF3-A65D-C84500FE0D0E"_guid, kControlLevel)},
      {u"CBusinessAreaItemCtrl", "FD24E7BF-40C8-407D-94A8-CD681CEDE0D5"_guid, Ids(ILWCalcSize::kIid, kControlLevel)},
      {u"CCommentWnd", "D6921890-E4C4-43FB-BA07-DC347D419C73"_guid,
       Ids(kInputWnd, kPopupWindow, kControlLevel, kWindowLevel, kComIds)},
      {u"CCreateListArray", "7723C445-CBB9-4600-818C-51F2E6302C3B"_guid,
       Ids("BB083390-78CA-46CC-B667-DD520304A20D"_guid, "0D35476E-8EB6-4011-8536-F680047CAF85"_guid, kClassInfo)},
      {u"CCutLineItemCtrl", "00DF4F80-D049-4621-91EA-6E10CD3E918F"_guid, Ids(kControlLevel)},
      {u"CDefaultLayout", "B46D2F93-3C43-4E59-912A-0EF8558F6C73"_guid,
       Ids("6CCBBC7B-5C0A-49AA-B199-6733FDCD7DD4"_guid, "A8DC7E73-4E0F-4DE0-949A-523E4703E637"_guid, kControlLevel)},
      {u"CDropDownBox", "3F556522-356C-4E9A-BD87-273B41587667"_guid,
       Ids("DE6EC14E-05A1-4F04-BA06-5BF3B741BBBA"_guid, ILWCalcSize::kIid, kControlLevel, kControlSides, kWindowSides,
           kComIds)},
      {u"CFailPromptCtrl", "F84A7BD2-1E4E-4543-ACA3-CE8E8C4C1ACC"_guid,
       Ids("3E699A9F-2530-4C87-9036-4979EE17E68E"_guid, kDispatch, kItemCtrl, kControlLevel)},
      {u"CFaultItemCtrl", "3EDE627D-53D9-488A-A209-2CEB240C6B25"_guid,
       Ids("2C20FE91-3160-4D12-BC79-E70BAB2FAC4C"_guid, kDispatch, kItemCtrl, kControlLevel)},
      {u"CFavorMsgItemFactory", "D751AF6C-B644-4C12-A087-EF50AA255759"_guid, Ids(kMsgItemFactory, kDispatch)},
      {u"CFavorPageCtrl", "33E5F507-C6E1-45F7-9C2E-B7330F78633A"_guid,
       Ids("9DAFE1C0-8BBA-4DC2-914A-D2B3D0243DD9"_guid, kMsgPageCallback, kControlLevel, kControlSides, kMsgPage,
           kComIds)},
      {u"CFavorStateItemCtrl", "F2F6B09D-7111-48AD-B498-3937F2D597CE"_guid,
       Ids("23DBA39D-DAEB-473F-B44A-F16EAA293C63"_guid, kItemCtrl, kControlLevel, kControlSides, kComIds)},
      {u"CFollowListArray", "13B3E29B-CD08-48A0-9E3B-8C7586FE2015"_guid,
       Ids("BB083390-78CA-46CC-B667-DD520304A20D"_guid, "0D35476E-8EB6-4011-8536-F680047CAF85"_guid, kClassInfo)},
      {u"CGeographyInfoPageCtrl",
       {},
       Ids("175D2A99-1EE5-4A00-BA52-01073155E831"_guid, "D6B6842B-C5CA-4516-A4A2-3C90C5FD4C44"_guid, kControlLevel)},
      {u"CGeographyPageHeadCtrl", "107321F2-CDCF-4292-8C9C-5E12598B23CE"_guid, Ids(kControlLevel)},
      {u"CGeographyRichInfoWnd", "4A348DF9-8D97-490D-9017-294EB4FF7B11"_guid, Ids(kControlLevel, kWindowLevel)},
      {u"CGeographySearchResultItemCtrl", "E0ED296F-3E93-4BC6-97EB-6D4E4ED92B13"_guid,
       Ids(kDispatch, "55F29FF6-5DBC-4B0B-9977-564E3E24D998"_guid, kControlLevel)},
      {u"CGeographySelectWnd", "B44E3BCB-19CE-4C22-89C3-4981C1661F21"_guid,
       Ids(kDispatch, kControlLevel, kWindowLevel)},
      {u"CHomeEmbedInputCtrl", "DF57C042-79B5-40B8-BF9E-8DB0A504F078"_guid,
       Ids("02CA3B49-9AE0-434F-97BE-14571427E670"_guid, "CC2E2F17-F27B-4A83-822F-4A758DAC44BD"_guid, kClassInfo,
           kControlLevel)},
      {u"CHomePageCtrl", "A1707CFB-0424-4266-89D0-998798A9B565"_guid,
       Ids("03EB4A0B-9BF6-4FD8-9789-0014FBF5D431"_guid, kMsgPageCallback, kControlLevel, kControlSides, kMsgPage,
           kComIds)},
      {u"CHotMsgPageCtrl", "1A747D91-0729-4F95-B905-2DF42BF8F335"_guid,
       Ids("1A747D91-0729-4F95-B905-2DF42BF8F335"_guid, kControlLevel)},
      {u"CHotTopicListMgr", "3E6D8EEC-FD1F-4E26-A37E-EBA2F8D3AB56"_guid,
       Ids("96E75D1A-BA87-4699-9287-8001F1EA1FF7"_guid, kServiceIds)},
      {u"CInListArray", "EF4C061D-FD77-4B27-A0D0-3661235A2D7A"_guid,
       Ids("BB083390-78CA-46CC-B667-DD520304A20D"_guid, "0D35476E-8EB6-4011-8536-F680047CAF85"_guid, kClassInfo)},
      {u"CInvitePageFrame", "F4D18B90-AA2E-4D2F-8C59-6CBF9123CF3D"_guid,
       Ids("F4B46733-B8AE-4DFE-81BA-43F2C2E3DB88"_guid, kControlLevel)},
      {u"CJustLookingPageCtrl", "60E78D0E-F597-46B0-97F7-A0ED9466A5E0"_guid,
       Ids("60E78D0E-F597-46B0-97F7-A0ED9466A5E0"_guid, kMsgPageCallback, ILWCalcSize::kIid, kControlLevel,
           kControlSides, kMsgPage, kComIds)},
      {u"CListMallArray", "6329BB0A-10F7-4450-A0DF-DFB3890721C4"_guid,
       Ids("BB083390-78CA-46CC-B667-DD520304A20D"_guid, "0D35476E-8EB6-4011-8536-F680047CAF85"_guid, kClassInfo)},
      {u"CListMemberWnd", "46263746-D4BE-466A-BA21-38CB55D95441"_guid,
       Ids("A18FDDEB-4986-4CE5-96D0-EA06A4D06753"_guid, kControlLevel, kWindowLevel)},
      {u"CListMemberWndMgr", "240743D9-260D-4553-97AC-45637EB6413C"_guid,
       Ids("2AFF04DF-7821-4EC0-B7B0-CFD94FD6D257"_guid, kServiceIds)},
      {u"CLoadingItemCtrlMgr", "28BB576B-FB70-4745-9502-DB7C32FE480E"_guid,
       Ids("7EABA3C7-3E8E-434E-95FE-A8C9CCF43E9B"_guid)},
      {u"CMVBroadCastItemCtrl", {}, Ids(kControlLevel)},
      {u"CMVDataCenterMgr", "721D92B5-2B3F-4D93-AD9C-5C3D533329EA"_guid,
       Ids("8DF620E1-99B1-4EB1-9C27-9FEF55E1C6AD"_guid, kServiceIds)},
      {u"CMVInterestItemCtrl", {}, Ids(kControlLevel)},
      {u"CMVLineItemCtrl", "54546E0B-FAB0-4AE8-80CE-1E4426C898A9"_guid,
       Ids("40A35EE5-23A0-47A0-BE8C-C1CE4579ED25"_guid, ILWCalcSize::kIid, kControlLevel, kControlSides, kComIds)},
      {u"CMVRemindMsgUpdateLogic", "2EC9C7C2-BFC3-4AA8-8DB4-40CD3C4CED25"_guid,
       Ids("B8F7EFB5-9F11-429F-92DE-EB490F8A6B9D"_guid, "E094494E-D336-492A-8037-F9581A01EC78"_guid, kServiceIds)},
      {u"CMVSearchOtherItemCtrl", "89A40D0D-4BBF-4DC6-A332-8BE3E35E910B"_guid,
       Ids("78727EAC-0FF8-484D-81AE-A1F03D62989E"_guid, "5AA8B9BA-CFA2-49E9-82AE-D1C1C325D39C"_guid, ILWCalcSize::kIid,
           kControlLevel, kControlSides, kComIds)},
      {u"CMVSearchPeopleItemCtrl", "83C03BC6-A72C-4418-8695-D7414B371B69"_guid,
       Ids("12578031-4CD0-4B61-89E5-9DD624EFAA96"_guid, kDispatch, kControlLevel)},
      {u"CMVSkribContactFolderMgr", "102AC7D3-4F37-4914-BBB2-0B0566A59DED"_guid,
       Ids("784C20B5-F3A9-477D-85DE-64AB18B7709E"_guid, kServiceIds)},
      {u"CMVSkribContactInfoMgr", "F885D2F0-247E-4370-9B24-6F962D871A21"_guid,
       Ids("D4EBC942-EA17-41E0-90C8-345CAF33335E"_guid, kServiceIds)},
      {u"CMVSkribFindSameIPUserLogicMgr", "61683C5B-3A12-422D-8644-24703448FBDD"_guid,
       Ids("233A0772-3285-430C-BCA9-0B6B9162079A"_guid, kServiceIds)},
      {u"CMVSkribFindSameSchoolUserLogicMgr", "D000C00D-1F03-432E-9BD0-36040D50C92B"_guid,
       Ids("6DDD917D-E65B-4AB3-9D80-7A6694D1AD36"_guid, kServiceIds)},
      {u"CMVSkribFindZimoFriendUserLogicMgr", "9B7A9EC5-003C-40BC-B53B-0D725BD44DEB"_guid,
       Ids("24F3A5FB-0304-4287-8AA6-87EC745A4EDC"_guid, kServiceIds)},
      {u"CMVSkribGeographyAreaService", "08B54204-1075-4915-8D98-5866DB090C89"_guid,
       Ids("1584F07B-E0B6-4603-8A22-1E60E927CBFB"_guid, "E094494E-D336-492A-8037-F9581A01EC78"_guid, kServiceIds)},
      {u"CMVSkribInviteMgr", "4EF59315-810D-4ED2-B3D9-8E1DA15D7098"_guid,
       Ids("1F93FE4F-C6F7-4444-8577-8DF87AE9E265"_guid, kServiceIds)},
      {u"CMVSkribSearchMgr", "011CB86F-2CAD-4C12-A91B-5A014F13256F"_guid,
       Ids("65262091-F99A-4E73-8E54-CE5A735E7BF9"_guid, kServiceIds)},
      {u"CMVSkribTagMgr", "8AA4DAD0-A25B-4E77-A3F9-F325C0EDEB73"_guid,
       Ids("7DF92803-E9BC-4DF2-88B1-52D1A9FA2F54"_guid, kServiceIds)},
      {u"CMVSkribTagUpdateForUsersLogicMgr", "37E8A4B6-A3AF-4ACE-B22C-9A8B998EFDF3"_guid,
       Ids("50E45472-CA10-48C8-84DC-200011A88D58"_guid, kServiceIds)},
      {u"CMVSkribTipControl", "779607A6-1BD6-4FBD-9E7B-9DB775ADF66C"_guid,
       Ids("E2E8100C-62E7-4601-A327-FCA1C79C6D0E"_guid, ILWCalcSize::kIid, kControlLevel)},
      {u"CMVSkribTopicMsgUpdateLogicMgr", "C0D589BC-2506-4C1F-9877-0C1838A5E6CF"_guid,
       Ids("185A2A83-8BC4-4088-AD25-36F4881EDA5B"_guid, kServiceIds)},
      {u"CMVSkribUserTagUpdateLogicMgr", "539CB329-84C6-46D8-92CC-86F3BE15E0EB"_guid,
       Ids("6DCC56EC-F463-4708-B5A9-EFF085B431E8"_guid, kServiceIds)},
      {u"CMVSmartBoxItemCtrl", "AD95CE5B-D220-4BDD-9D7D-5A8507F41E02"_guid,
       Ids("CD2E442A-0C74-4A9E-8CBE-E421C8F6B7C3"_guid, ILWCalcSize::kIid, kControlLevel, kControlSides, kComIds)},
      {u"CMVSquarePeopleItemCtrl", "5F3CCD66-E7D9-4EE1-9E3C-F051C8CEA887"_guid,
       Ids("1B59BC52-1BF0-4210-89AF-5BFD4AD9EF90"_guid, kControlLevel)},
      {u"CMVTopicMsgPageCtrl", "A0F05174-D3A8-4DE5-9E22-DA455E2F9273"_guid,
       Ids("AD0BC529-8F48-4992-892E-A5379D9E6948"_guid, kMsgPageCallback, kControlLevel, kControlSides, kMsgPage,
           kComIds)},
      {u"CMVTopicPageInfoCtrl", "5816BE03-F498-4840-A3A5-8AFAA36A2E18"_guid,
       Ids("8C966BE3-022D-434D-A04B-F24D4F7FA3AD"_guid, kItemCtrl, ILWCalcSize::kIid, kControlLevel, kControlSides,
           kComIds)},
      {u"CMicroChannelPageCtrl", "88AD7CB7-C39F-4C58-A2B7-67CE31E48DE8"_guid, Ids(kControlLevel)},
      {u"CMsgArray", "657409A4-091F-41D2-9366-10BD7B4C08C8"_guid,
       Ids("57C89BCC-3AF2-4436-89D6-0F2B9CEC3013"_guid, kClassInfo)},
      {u"CMsgItemCtrl", "D07AE773-4543-40CB-9BF0-71E22971E8C8"_guid,
       Ids("B4FA9487-9BD3-43C1-9DF6-777CEB5B3799"_guid, kItemCtrl, "EF064EB0-2CD1-45EB-8CB6-59D5FF60527A"_guid,
           kControlLevel)},
      {u"CMsgItemCtrlMgr", "4043459E-3217-402E-A205-D253E772028D"_guid,
       Ids("2B94A752-A2FB-4D9E-A0E0-8C3D3EE6B43A"_guid)},
      {u"CMsgPageCtrlBase", "2D92292B-A2A9-4B5E-8F92-BB40B8D8A89A"_guid,
       Ids("7DF20C2F-8221-44F1-BB4F-FED6BE12F2B6"_guid, kControlLevel, kControlSides, kMsgPage, kComIds)},
      {u"CMsgRemindTipWnd", "EC367661-2A20-4BF5-8737-C5C28CF7B1B5"_guid, Ids(kControlLevel, kWindowLevel)},
      {u"CMyFansPromptLogic", "D529FE23-AB2A-497F-B939-50B65496FAF6"_guid,
       Ids("D5362940-C114-4911-8EDF-40884CB33B25"_guid, "093C6117-E78F-4F7D-AD56-13E4FB7887F4"_guid,
           "881BB52F-1D33-4677-AF32-050D2DB9A9B5"_guid)},
      {u"CMyTopicListMgr", "25ABA6EA-BEF0-4F28-B5CE-2AACDCA50449"_guid,
       Ids("E552FE4D-719A-4C75-A0AD-F20292DED601"_guid, kServiceIds)},
      {u"COperateAreaItemCtrl", "03B69A8F-E734-4E9A-B5A7-74550AE39F3D"_guid, Ids(kControlLevel)},
      {u"CPageMsgFilterCtrl", "858AC27F-F054-4AAA-9E0B-49041D8AACD1"_guid,
       Ids("A2D18E3C-C1AA-4EC4-B344-B326265FA40C"_guid, ILWCalcSize::kIid, ILWFrameListener::kIid, kItemCtrl,
           kControlLevel, kComIds)},
      {u"CPageMsgSearchCtrl", "6EA42882-69B7-4688-9484-7A44119C7B7F"_guid,
       Ids("4533C6FD-B1E8-4AFE-A933-BCAFCEF6646D"_guid, kItemCtrl, ILWCalcSize::kIid, kControlLevel, kControlSides,
           kComIds)},
      {u"CPageNavigationCtrl", "88BFC105-FFD5-42DF-89D0-55B259F6EF29"_guid,
       Ids("EE4AA967-B755-43DB-AB61-F185ADC296F7"_guid, kClassInfo, kControlLevel, kControlSides)},
      {u"CPeoPleListCtrl", {}, Ids(kControlLevel)},
      {u"CPrivateMsgHeadItemCtrl", "B5866692-6569-4ADE-AE6E-8914A9919A8A"_guid,
       Ids("AF9901AA-9189-4111-A1EC-CBE0927B847C"_guid, kItemCtrl, kControlLevel, kComIds)},
      {u"CPrivateMsgItemCtrl", "26E94121-A97F-45C2-8467-D9E8E1D47060"_guid,
       Ids("B4FA9487-9BD3-43C1-9DF6-777CEB5B3799"_guid, kItemCtrl, kControlLevel, kComIds)},
      {u"CPrivateMsgLogic", "61B229AB-6B3E-4AE4-9428-071E7A599FA4"_guid,
       Ids("31E856BE-22F1-439F-A1CD-4DB6B68A0129"_guid, kServiceIds)},
      {u"CPrivateMsgPageCtrl", "870341B1-0758-46B6-B6FE-30BE923E5178"_guid,
       Ids("76EA0D65-8F50-4F38-BC0F-2671602CF0FD"_guid, kMsgPageCallback, kControlLevel, kControlSides, kMsgPage,
           kComIds)},
      {u"CPrivateMsgTipsItemCtrl", "01BB650B-09AC-44DF-8A04-B37626E7A944"_guid,
       Ids("C69E1AC3-D664-4C9B-ADAC-98800757BD4F"_guid, kItemCtrl, kControlLevel, kComIds)},
      {u"CPrivateReplyWnd", "4A59D10D-735D-4786-A34D-19FC82BE2457"_guid,
       Ids(kInputWnd, kPopupWindow, kControlLevel, kWindowLevel, kComIds)},
      {u"CPrivateWnd", "7E831313-DFC1-4F6E-9FAC-F5E8641F27B7"_guid,
       Ids(kInputWnd, kPopupWindow, kControlLevel, kWindowLevel, kComIds)},
      {u"CReBroadcastWnd", "98D6DC22-F27C-4601-8FD7-B014259EE8E1"_guid,
       Ids(kInputWnd, kPopupWindow, kControlLevel, kWindowLevel, kComIds)},
      {u"CRecordReportService", "3EAB3AA7-CDF1-40F4-8473-5EF39110C23E"_guid,
       Ids("972E6E68-82D4-4470-B4E0-880ABABC7EED"_guid, "F091B832-205B-4F34-8EC7-D1BF26B6B614"_guid, kClassInfo)},
      {u"CRecvPrivateMsgLogicMgr", "567AA4DF-6075-4EBA-99FA-4FE48A5109CD"_guid,
       Ids("18DE63E5-85AC-4208-A571-40848F5CEB15"_guid, kServiceIds)},
      {u"CReplyWnd", "9D4482C2-5FE1-46F8-BB31-A9165D0E9649"_guid,
       Ids(kInputWnd, kPopupWindow, kControlLevel, kWindowLevel, kComIds)},
      {u"CReportInfoService", "ABC3E0BD-426F-4668-8734-81036095DB02"_guid,
       Ids("E4FE8F37-EBC8-4F53-9142-97E2494B22F4"_guid, "F091B832-205B-4F34-8EC7-D1BF26B6B614"_guid, kClassInfo)},
      {u"CSKImageEditerMenuBar", "562B12E3-B8EE-46EA-841A-382448B81D83"_guid,
       Ids(kClassInfo, "D10F916C-8996-453B-A041-532C330782BF"_guid, kControlLevel, kWindowLevel, kWindowSides)},
      {u"CSKImageEditerSubWnd", "A5FC954A-8143-4A66-92EA-2DF5647FD8F5"_guid,
       Ids(kClassInfo, "1E51B1F0-2E48-4DD2-BB6B-F2CB999E066B"_guid, kControlLevel, kWindowLevel, kWindowSides)},
      {u"CSKImageFilterMenuBar", "9AD48848-27BC-41AB-96C7-7E20289D3AEC"_guid,
       Ids(kClassInfo, "904E581F-6B9E-4683-9B4A-3676EE367946"_guid, kControlLevel, kWindowLevel, kWindowSides)},
      {u"CSKImageSourceMgr", "EDC97FB2-B8B6-4C28-985F-1074FCA0C3C8"_guid,
       Ids("48C6CD08-C98C-4754-8C58-C4FC8F153D9A"_guid, kClassInfo)},
      {u"CSKPictureCtrl", "11D4AB48-059B-4D66-8F9B-CA6F275ED30D"_guid,
       Ids("54599A28-8153-4950-9D84-54E592CAD6ED"_guid, kControlLevel)},
      {u"CSearchTopicItemCtrl", "086DEE5A-9F1B-44B2-801C-52DFFC30E90C"_guid,
       Ids("90A6F139-481A-443F-BD92-A2A61CEE4D5D"_guid, kDispatch, kControlLevel)},
      {u"CSendPrivateMsgLogicMgr", "EB299F9D-206A-4F72-877D-FEFD924A98A6"_guid,
       Ids("1C389110-1552-4EA0-ADE5-5B89FBC74840"_guid, kServiceIds)},
      {u"CSimpleMsgItemCtrl", "1BA2ECC5-9D1B-47D5-B755-396E8D1B6E3C"_guid, Ids(kControlLevel)},
      {u"CSkribAdFrame", "076C5C6A-EE21-4FF8-9832-917EA4C911DB"_guid, Ids(kControlLevel)},
      {u"CSkribAdFrame2", "C4F77424-E36A-4FE2-BB5E-37FF1F6A3D28"_guid, Ids(kControlLevel)},
      {u"CSkribBuddyNewstMsgPageCtrl", "62D5A5F5-6C43-42F7-9E13-DFB64A913B0C"_guid, Ids(kControlLevel)},
      {u"CSkribBusinessDataMgr", "ED28093C-86A9-42D6-90D9-EDB1870A6986"_guid,
       Ids("7194688F-6934-47AD-B33F-A955F10302CA"_guid, kServiceIds)},
      {u"CSkribChatFrameCtrl", "ACE8BA54-A361-43F8-99F5-78C4DE55FD38"_guid,
       Ids("4D8D7D78-BB36-457E-8689-C381B7F62111"_guid, kControlLevel)},
      {u"CSkribChatFrameExtMgr", "17AF45B5-4215-4D62-9599-BD37F02C900C"_guid, kManagerIds},
      {u"CSkribContactInfoFrameExtMgr", "19A5C842-76B4-425C-AAC0-E63A20590986"_guid, kManagerIds},
      {u"CSkribContactTipExtMgr", "4E52B140-B722-40E4-AFEC-D5AB1D5D8CA7"_guid, kManagerIds},
      {u"CSkribDragTabEduTips", "92A636F4-21F0-4C3F-AD72-200F9629CAAC"_guid,
       Ids("A48E3746-76A0-4275-9232-B17C1BD9AA6B"_guid, kControlLevel, kWindowLevel, kComIds)},
      {u"CSkribEmbededBroadcastCtrl",
       {},
       Ids("5A7D4A75-E7B2-4193-B3D4-AE49FC1787F2"_guid, ILWCalcSize::kIid, ILWFrameListener::kIid, kItemCtrl,
           kControlLevel, kComIds)},
      {u"CSkribExt", "B1E61A60-0AC7-469A-96D6-5EDABBAB04A2"_guid,
       Ids("E094494E-D336-492A-8037-F9581A01EC78"_guid, kServiceIds)},
      {u"CSkribExtImplWithProvider", "7C077CEB-0E17-411F-8C77-C8211DBE51D0"_guid, kManagerIds},
      {u"CSkribFamousRecommendMgr", "52CEFD07-18CC-4327-A43F-2366A9F7EB1D"_guid,
       Ids("FBF37B67-D949-4DB6-B927-646457514DAB"_guid, kServiceIds)},
      {u"CSkribGroupExtMgr", "401DCD72-379A-485E-B67E-27A224CDD268"_guid,
       Ids("2DE693C5-930E-4BA5-B81A-7CB14496BFD2"_guid, kManagerIds)},
      {u"CSkribHeadCtrl", "5399462C-76FD-495D-AEA4-14F3D7861A69"_guid,
       Ids("8111779F-1475-4447-B992-DC24888C52A2"_guid, kControlLevel)},
      {u"CSkribHeadCtrlUpdateMgr", "D4C74BA3-3B79-4641-A3CD-DBF285B15FE2"_guid,
       Ids("992F9825-3A77-4CF9-A79B-E2D68A92FDE5"_guid, kService, "7F686B3D-70B1-47A1-84C1-65A2CE5EE3CC"_guid)},
      {u"CSkribHomeEmbedVideoInputWnd", "EEBE9464-C3B4-4CD9-952A-9D74C5D3E3A8"_guid,
       Ids("4A567F42-DC84-457A-B1ED-74CF986FE2CE"_guid, kControlLevel)},
      {u"CSkribHotEventsPageCtrl", "89720544-2060-46CB-A528-C8F4C0B054D9"_guid,
       Ids(kPageCtrl, ILWFrameListener::kIid, "9CE0DC5F-D16A-48BB-8254-311799F17A24"_guid, kControlLevel, kComIds)},
      {u"CSkribHotEventsPageCtrlEx", "F3B25DBE-A7EA-4709-B4B1-65EE77430AB8"_guid,
       Ids(kPageCtrl, ILWFrameListener::kIid, "919996B9-93B6-4FA9-A05E-7E6E24EAD3EF"_guid, kControlLevel, kComIds)},
      {u"CSkribIPToCountryMgr", "8CB5B6CD-C78B-4EA4-8BBB-56DA06CE21AB"_guid,
       Ids("EAD33EDC-CFFA-4B30-8ACA-1BAB85A8E78F"_guid, kServiceIds)},
      {u"CSkribImageCaptureBtn", "3E924880-E271-4078-93E6-38EE1E66A0A7"_guid,
       Ids("FC10AD99-5E43-4C7B-B312-D836C275D49C"_guid, kControlLevel)},
      {u"CSkribImageMgr", "E1F87090-1C08-4BF9-83F1-B35C450475FE"_guid,
       Ids("E094494E-D336-492A-8037-F9581A01EC78"_guid, "2CCD0349-D5DE-4E08-89EF-EDC514BA7CD4"_guid, kServiceIds)},
      {u"CSkribImagePreviewWnd", "1227CFA2-A426-4D2C-A96A-E1E39227D175"_guid,
       Ids("68828F76-2333-4F84-A2EE-3D6ED06CF39B"_guid, kPopupWindow, kWindowLevel, kControlLevel, kControlSides,
           kWindowSides, kComIds)},
      {u"CSkribInputCtrl", "3FA8BBB4-55B7-4065-A9E6-018CBABDE35D"_guid,
       Ids("02CA3B49-9AE0-434F-97BE-14571427E670"_guid, kClassInfo, kControlLevel)},
      {u"CSkribInputLogicMgr", "549AD9C5-F3F1-420A-8116-1F027E30813F"_guid,
       Ids("7FF91623-71AC-462B-9BD3-467DCFA3D55D"_guid, kServiceIds)},
      {u"CSkribJSMsgService", "1A03FE17-BB12-410A-A6BB-522BAD88EBF9"_guid,
       Ids("7BA936F7-E572-4888-8596-9F390E4B59BC"_guid, kServiceIds)},
      {u"CSkribListMgr", "C3D6AE81-D2C4-405D-9161-6FE6E0793BAE"_guid,
       Ids("9A67873E-F55F-4504-8AEC-440DE35F27EB"_guid, kServiceIds)},
      {u"CSkribLoadingFrame", "FCA75F16-8E97-4BCE-8245-1018698A8DE5"_guid,
       Ids("4E2C73AE-1644-4510-86B9-E2F51EA21F92"_guid, kControlLevel)},
      {u"CSkribMainFrameExtMgr", "B22057B6-3DFD-4718-A069-66347D488A23"_guid, kManagerIds},
      {u"CSkribMainFrameListenExtMgr", "2202385D-2FCA-4A56-9007-EE2857B45D08"_guid, kManagerIds},
      {u"CSkribMainWebCtrl", "89A56462-B4F9-4A80-AE3E-E51937760376"_guid,
       Ids("99B7712C-73A8-42F0-8A98-67553D8CC4AE"_guid, "4E2C73AE-1644-4510-86B9-E2F51EA21F92"_guid, kControlLevel)},
      {u"CSkribMusicContainer", "06B2380B-F22B-441A-9B17-1D3E797D51E6"_guid, Ids(kControlLevel)},
      {u"CSkribMusicShareItemCtrl", "63D75884-F952-4140-BD07-D6AFED720612"_guid, Ids(kControlLevel)},
      {u"CSkribPermissionMgr", "497F84C8-C1EB-4FD6-A104-40250C4ED4B8"_guid,
       Ids("BB5F6DFE-5883-49EC-B77A-D2827156CA3C"_guid)},
      {u"CSkribReadTagCtrl", "49718DE6-6338-443A-B35E-ECE3F34CA4C6"_guid, Ids(kControlLevel)},
      {u"CSkribReadTagDotLineCtrl", "1EECFECB-8148-42A2-8271-32269B111FD2"_guid, Ids(kControlLevel)},
      {u"CSkribRichMediaCtrl", "30B37EC1-A3E1-4BAF-AF33-33808DE7AF96"_guid, Ids(kControlLevel)},
      {u"CSkribSafeFrame", "35B15C6A-7A8E-46AB-99C0-37C6CD2A02C6"_guid,
       Ids("4E2C73AE-1644-4510-86B9-E2F51EA21F92"_guid, kControlLevel)},
      {u"CSkribSearchNoResultItemCtrl", "F3F3FEDF-343A-49B7-B969-E8C07C7E8536"_guid,
       Ids(kDispatch, "A616135C-3B77-4678-9067-6A0EA3E4B8BA"_guid, kControlLevel)},
      {u"CSkribSearchResultContainer", "41AE3303-014F-4532-898C-C5E93084AE4F"_guid,
       Ids("205D1504-675C-47CB-98F9-CFA6F8605535"_guid, ILWPopupTip::kIid, kControlLevel, kWindowLevel)},
      {u"CSkribSearchResultItemCtrl", "DD4E4E4A-ECAC-4002-A63B-63F2C027BD99"_guid,
       Ids(kDispatch, "223C4CAC-25B3-435F-AA46-383D9E32A128"_guid, kControlLevel)},
      {u"CSkribSmartListMgr", "3492F184-F724-4683-8178-8DE012322702"_guid,
       Ids("C7CB5394-9C48-4DFD-B894-4588BB58B04E"_guid, kWindowLevel, kControlLevel, kControlSides, kWindowSides,
           kServiceIds)},
      {u"CSkribSmartListNewMgr", "071E56FC-15DD-4D85-BD68-A99ED00F8949"_guid,
       Ids("55179C67-D31D-4235-8AA3-DA21FE88030D"_guid, kWindowSides, kControlLevel, kWindowLevel, kControlSides,
           kComIds)},
      {u"CSkribSyncSigCtrl", "1762848E-02A8-4746-B68A-65895DB95079"_guid,
       Ids("329695C4-D194-4E59-8C4F-E4C4C86B040C"_guid, "D6B6842B-C5CA-4516-A4A2-3C90C5FD4C44"_guid, kControlLevel,
           kManagerIds)},
      {u"CSkribTagCtrl", "0408FD77-655E-41CA-9462-3A7341105411"_guid,
       Ids("3B52C2B3-09B6-49A1-A3C5-A834F4153BDE"_guid, ILWCalcSize::kIid, kControlLevel, kControlSides, kComIds)},
      {u"CSkribTagFloatingTips", "4308629F-8138-4C04-AD09-A828D654281D"_guid,
       Ids(kPopupWindow, "B64CFA4B-C863-4DEA-9406-E1FCA1203206"_guid, kWindowSides, kControlLevel, kControlSides,
           kComIds, kWindowLevel)},
      {u"CSkribTagRecommendCtrl", "F2B6F29E-FA08-45B7-B932-26949E86364F"_guid,
       Ids("FA2432D3-A733-4248-B701-EEDE1D157F8A"_guid, ILWCalcSize::kIid, kControlLevel, kControlSides, kComIds)},
      {u"CSkribTipsCtrl", "5A4E3C44-1169-40DB-8945-48EFFA5470B1"_guid,
       Ids("75E2650B-BDBF-472E-B61A-29CE09101F5E"_guid, ILWCalcSize::kIid, kControlLevel, kControlSides, kComIds)},
      {u"CSkribTipsMgr", "AD893A0B-A027-488D-9808-EA49C2EB4C86"_guid,
       Ids("142390A9-F63E-4611-88E2-C80C53CADCD3"_guid, "A54D0AD7-3D44-40AC-A5B2-963971937502"_guid, kServiceIds)},
      {u"CSkribTopicMgr", "C808DDD4-9DFE-4CFA-933B-2A5B098BD7FD"_guid,
       Ids("5A8E9C9E-26BA-4420-9B8B-600D71C069A6"_guid, kServiceIds)},
      {u"CSkribUrlMgr", "3DA06F02-88B4-441F-984F-915178BA8DD0"_guid,
       Ids("E38425F0-7612-46A2-9F71-DD034D397CCB"_guid, kServiceIds)},
      {u"CSkribUserRecommendCtrl", "86B37B46-605B-44B4-87E3-044DD18B5F0F"_guid,
       Ids("64E60C2A-5F37-41BE-9E13-BF0B5840A4BE"_guid, ILWCalcSize::kIid, kControlLevel, kControlSides, kComIds)},
      {u"CSkribVideoInputWnd", "A51CCD31-D417-4DB2-9CFB-15E1BBB38BBC"_guid,
       Ids("459AD42D-C59D-4630-AF27-C0DAE3D73B5C"_guid, kControlLevel)},
      {u"CSkribVideoPreviewContainer", "C920982B-1825-45D3-8D02-A44DA844DB83"_guid,
       Ids("96F34019-0E94-4B01-A07E-14C2E84D3CA5"_guid, kControlLevel, kControlSides, kComIds)},
      {u"CSquarePageCtrl", {}, Ids("FDCF2398-510D-40E2-BA7B-3F1C13786783"_guid, kControlLevel)},
      {u"CTotalAggrMsgItemFactory", "99AC73F2-6A05-4D8C-B56C-6FEBC40956D8"_guid, Ids(kMsgItemFactory, kDispatch)},
      {u"CTotalAggregateCtrl", "05C351B5-0146-4288-AE1D-065FC2997A7D"_guid,
       Ids("7837F015-99A8-49FD-B44F-D4C79BAB9D9D"_guid, kMsgPageCallback, kControlLevel, kControlSides, kMsgPage,
           kComIds)},
      {u"CTotalAggregateHeadCtrl", "380236DD-3AB8-44FC-8E83-CB777FA7AE8F"_guid,
       Ids("E6F2C360-0869-4F1B-A22D-6C9F80F209CD"_guid, kItemCtrl, ILWCalcSize::kIid, kControlLevel, kControlSides,
           kComIds)},
      {u"CUserItem", "29842EEC-2878-4882-96D4-A91BF377BFF6"_guid,
       Ids("88359ADC-2ABA-40E3-84AB-19170BC9D4DE"_guid, kControlLevel)},
      {u"CUserListCtrl", {}, Ids(kControlLevel)},
      {u"CUserRecommandMgr", "904DA8AD-3E8D-4484-8C94-B27ED7A5818A"_guid,
       Ids("2EBB2DD2-0A60-4AF8-BA33-4F4F34A0997F"_guid, kClassInfo)},
      {u"SquarePageCtrlEx", "556F7E39-A707-4287-9EDE-6853BFD4EBBF"_guid,
       Ids("3E25894D-B057-49C7-B290-A67B24F1BA01"_guid, kControlLevel)},
  };
  return all;
}

// Calls a class's creator directly, with no class factory and no outer object. It asks for
// IUnknown because every COM object has to answer that, so a failure here concerns the making of
// the object and not one of its interfaces.
ComPtr<IUnknown> Create(const com::CreatorFn create) {
  ComPtr<IUnknown> made;
  // An ASSERT macro cannot be used in a function that returns a value, so a failure is only
  // recorded here. The caller still gets a pointer, possibly null, and has to check it before use.
  EXPECT_EQ(create(nullptr, IUnknown::kIid, made.PutVoid()), S_OK);
  return made;
}

// Every class of the registration table: in the object map under its own name, made by its class id (a class that
// shares an id with a class before it in the table is made by its own creator), its ProgIDs naming that id and its
// threading model written.
TEST(ObjectMap, HoldsEveryClassOfTheTableMadeByItsIdWithItsProgIdAndThreading) {
  support::TestWorld world;
  // Writes the keys that ReadDefault looks up at the end of each turn. If this failed, the
  // registry comparisons could not hold for any class, so the test stops here. The module name
  // passed in is not read back.
  ASSERT_EQ(core::module::RegisterServer(ObjectMap(), u"libskrib.so"), S_OK);
  // The loop visits only what ClassRanks holds and would not notice a class that had dropped out
  // of it. The fixed total catches that, and it has to be changed together with the table.
  ASSERT_EQ(ClassRanks().size(), 293u);
  // The class ids met so far. It decides, for each class, whether its id can be expected to lead
  // to it or already belongs to a class before it.
  std::set<GUID> made_by_id;
  for (const core::module::ClassRank& rank : ClassRanks()) {
    const std::u16string name(rank.name);
    // Puts the class name on each failure of this turn. The characters are copied one by one into
    // narrow ones, which keeps the name readable because the class names are plain ASCII.
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    const MapEntry* own = OwnEntry(name);
    // Ends the whole test and not just this turn, because the next line already reads through the
    // pointer.
    ASSERT_NE(own, nullptr) << "not in the object map";
    // The threading model is held in two places, the object map and the class table, and they have
    // to agree. The registry check at the end of the turn then compares the written word with the
    // table's value.
    EXPECT_EQ(own->threading, rank.threading);

    // Declared before the branches so that one check after them covers both ways of making the
    // object.
    ComPtr<IUnknown> made;
    // insert() reports true the first time an id is seen. CMVADItemCtrl and CMVBannerItemCtrl
    // share one id, for example: whichever comes first in the table goes through the class
    // factory, and the other goes to the else branch.
    if (made_by_id.insert(own->entry.clsid).second) {
      ComPtr<IClassFactory> factory;
      // The path an outside client takes: the exported function gives the class factory, and the
      // factory makes the object. A failure ends the test, since the factory is used on the next
      // line.
      ASSERT_EQ(DllGetClassObject(own->entry.clsid, IClassFactory::kIid, factory.PutVoid()), S_OK);
      EXPECT_EQ(factory->CreateInstance(nullptr, IUnknown::kIid, made.PutVoid()), S_OK);
    } else {
      // The id already leads to an earlier class, and the factory would make that one. The class's
      // own creator is the way to reach this one.
      made = Create(own->entry.create);
    }
    EXPECT_TRUE(made);

    // Serves twice: as the text both ProgIDs must hold, and as part of the path under which the
    // threading model is read.
    const std::u16string clsid = com::GuidToString(own->entry.clsid);
    // The ProgID with a version and the one without must both name the class's id. Classes that
    // share an id still have ProgIDs under their own names, so several names can lead to the same
    // id.
    EXPECT_EQ(ReadDefault(core::module::ProgIdOf(name) + u"\\CLSID"), clsid);
    EXPECT_EQ(ReadDefault(core::module::VersionIndependentProgIdOf(name) + u"\\CLSID"), clsid);
    // The threading model is stored under the class id and not under the name. Classes that share
    // an id are thus all compared with one stored word, so they must have the same model in the
    // table, or at least one of them fails here.
    EXPECT_EQ(ReadDefault(u"CLSID\\" + clsid + u"\\InprocServer32", u"ThreadingModel"),
              rank.threading == Threading::kApartment ? u"apartment" : u"free");
  }
}

TEST(ObjectMap, ClassesAnswerTheirInterfacesUnderTheirIds) {
  // Declared before the list of kept objects, so it is destroyed after them and the objects are
  // released while the host still stands.
  support::TestWorld world;
  std::set<std::u16string> listed;
  // insert() reports false for a name it already holds, which finds a class with two rows. The
  // comparison of the sets below could not see that, because a set holds each name once.
  for (const Answers& a : KnownAnswers()) EXPECT_TRUE(listed.insert(a.name).second) << "listed twice";
  std::set<std::u16string> ranked;
  for (const core::module::ClassRank& rank : ClassRanks()) ranked.insert(std::u16string(rank.name));
  // Compares in both directions: a class without a row and a row whose class is no longer in the
  // table both fail. The loop below goes over the rows, so without this a class with no row would
  // pass unchecked.
  EXPECT_EQ(listed, ranked) << "every class of the table has its row";
  // Any plug-in entry that goes empties the core's slot: each object lives to the end, so that those made after the
  // entry still find the core (and the names of their texts) as they do in the running plug-in.
  std::vector<ComPtr<IUnknown>> kept;
  for (const Answers& a : KnownAnswers()) {
    const std::u16string name(a.name);
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    const MapEntry* own = OwnEntry(name);
    // The set comparison above records a failure but does not stop the test, so a row whose name
    // is not in the map can still get here and has to be caught before the pointer is read.
    ASSERT_NE(own, nullptr);
    // Rows written with {} are left out of the id comparison. For the others it keeps an id from
    // changing unnoticed, which would break clients that create the class by it.
    if (a.clsid != GUID_NULL) {
      EXPECT_EQ(own->entry.clsid, a.clsid);
    }
    // Made by the class's own creator because a shared id leads to the first class that has it.
    // Asking DllGetClassObject for the id of CMemberShowSubPage, for example, could give an object
    // of CRightSubPage.
    ComPtr<IUnknown> made = Create(own->entry.create);
    ASSERT_TRUE(made);
    // Each id is asked of the same object, and a failure does not stop the loop, so one run
    // reports all the missing interfaces of a class. The pointer is new in each turn, which
    // releases the interface before the next is asked for.
    for (const IID& iid : a.iids) {
      ComPtr<IUnknown> side;
      EXPECT_EQ(made->QueryInterface(iid, side.PutVoid()), S_OK)
          << std::string(com::GuidToString(iid).begin(), com::GuidToString(iid).end());
    }
    // Hands the only reference held here over to the list. Objects of all classes are therefore
    // alive together by the end, and the ones made later have to work beside the earlier ones.
    kept.push_back(std::move(made));
  }
}

// A window wrapper carries the window's drop target beside its two window sides, whatever else it adds, so that
// a drag from another program reaches any window of the plug-in the same way.
TEST(ObjectMap, EveryWindowWrapperAnswersTheDropTarget) {
  support::TestWorld world;
  // Counts the classes that the filter below lets through. Classes that are not windows are passed
  // over without a failure, so the count is needed to show that something was tested at all.
  int windows = 0;
  for (const core::module::ClassRank& rank : ClassRanks()) {
    const std::u16string name(rank.name);
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    const MapEntry* own = OwnEntry(name);
    ASSERT_NE(own, nullptr);
    ComPtr<IUnknown> made = Create(own->entry.create);
    ASSERT_TRUE(made);
    // An object counts as a window only if it answers both interfaces. The pointers got for the
    // question are temporary and are released at the end of the condition.
    if (!QueryAs<ILWWindowBase>(made.get()) || !QueryAs<ILWWindowSideA>(made.get())) continue;
    ++windows;
    auto target = QueryAs<IDropTarget>(made.get());
    if (!target) {
      // Records the failure and goes on with the next class, so one run names all windows that
      // lack a drop target. The null pointer must not reach the DragOver call below.
      ADD_FAILURE() << "a window without a drop target";
      continue;
    }
    // Starts as COPY so that NONE can only come from the call. If it started as NONE, a target
    // that left the value alone would pass too.
    DWORD effect = DROPEFFECT_COPY;
    // The object has been created but its window has not, and no DragEnter came first. The target
    // must still accept the call and answer that nothing can be dropped.
    EXPECT_EQ(target->DragOver(0, POINT{0, 0}, &effect), S_OK);
    EXPECT_EQ(effect, DROPEFFECT_NONE) << "nothing is dragged over a window not yet made";
  }
  // If the filter stopped recognising windows, the loop would skip them all and the test would
  // pass without checking anything.
  EXPECT_GT(windows, 0);
}

// Classes made inside an outer object: their interfaces then count on and answer for the outer one.
TEST(ObjectMap, ContainableClassesLiveInsideAnOuterObject) {
  support::TestWorld world;
  // A small outer object with one interface of its own, IMVCallbackKey. When that interface is
  // reached through a contained object, the query must have gone to the outer one.
  class COuter final : public com::Object<IMVCallbackKey> {
   public:
    // The test asks for the interface but does not call it. The method is here because the class
    // has to define it before it can be created.
    HRESULT OnCallback(LONG, UINT_PTR, IMVData*) override { return S_OK; }
  };
  // Each row pairs a class that can be contained with an interface to ask of it. The interface
  // must not be IUnknown, since the inner object answers that one for itself. CNoResultCtrl and
  // CSKFrame, whose rows above list no interfaces, are asked for ILWControl. A class that gains or
  // loses this ability has to be added here or taken out, because the second loop expects a
  // refusal from all classes not listed.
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
      {u"CSkribInputWndBase", kInputWnd},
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
      {u"CMVSkribVideoMgr", "7FD95358-1C31-4BE9-8C3C-7FC244768FE1"_guid},
      {u"CMVSkribTagMgr", "7DF92803-E9BC-4DF2-88B1-52D1A9FA2F54"_guid},
      {u"CSkribTopicMgr", "5A8E9C9E-26BA-4420-9B8B-600D71C069A6"_guid},
      {u"CMyTopicListMgr", "E552FE4D-719A-4C75-A0AD-F20292DED601"_guid},
      {u"CHotTopicListMgr", "96E75D1A-BA87-4699-9287-8001F1EA1FF7"_guid},
      {u"CMVSkribTopicMsgUpdateLogicMgr", "185A2A83-8BC4-4088-AD25-36F4881EDA5B"_guid},
      {u"CMVSkribSearchMgr", "65262091-F99A-4E73-8E54-CE5A735E7BF9"_guid},
      {u"CSkribInputLogicMgr", "7FF91623-71AC-462B-9BD3-467DCFA3D55D"_guid},
      {u"CPrivateMsgLogic", "31E856BE-22F1-439F-A1CD-4DB6B68A0129"_guid},
      {u"CSendPrivateMsgLogicMgr", "1C389110-1552-4EA0-ADE5-5B89FBC74840"_guid},
      {u"CRecvPrivateMsgLogicMgr", "18DE63E5-85AC-4208-A571-40848F5CEB15"_guid},
      {u"CSkribTipsMgr", "142390A9-F63E-4611-88E2-C80C53CADCD3"_guid},
      {u"CSkribTipsCtrl", kTipsCtrl},
      {u"CSkribUserRecommendCtrl", "64E60C2A-5F37-41BE-9E13-BF0B5840A4BE"_guid},
      {u"CRelationListPageCtrl", "256D653B-17C7-4D52-B9A5-B49F4A2C2A53"_guid},
      {u"CNoResultCtrl", ILWControl::kIid},
      {u"CPageNavigationCtrl", "EE4AA967-B755-43DB-AB61-F185ADC296F7"_guid},
      {u"CSKFrame", ILWControl::kIid},
      {u"CSkribDragTabEduTips", "A48E3746-76A0-4275-9232-B17C1BD9AA6B"_guid},
      {u"CSkribPluginEntry", "AC92728F-C7A3-4CA4-A12A-7878897B8BF8"_guid},
      {u"CMVDataCenterMgr", "8DF620E1-99B1-4EB1-9C27-9FEF55E1C6AD"_guid},
      {u"CSKExtensionProvider", "E094494E-D336-492A-8037-F9581A01EC78"_guid},
      {u"CSKSingletonService", "1FE2FA4F-3C50-4040-AD92-7BFC54115EC3"_guid},
      {u"CCreateListArray", "BB083390-78CA-46CC-B667-DD520304A20D"_guid},
      {u"CFollowListArray", "BB083390-78CA-46CC-B667-DD520304A20D"_guid},
      {u"CInListArray", "BB083390-78CA-46CC-B667-DD520304A20D"_guid},
      {u"CListMallArray", "BB083390-78CA-46CC-B667-DD520304A20D"_guid},
  };
  for (const auto& [name, iid] : contained) {
    // The name is a bare pointer without a length here, so the end of the range has to be worked
    // out from the terminating zero.
    SCOPED_TRACE(std::string(name, name + std::char_traits<char16_t>::length(name)));
    const MapEntry* own = OwnEntry(name);
    ASSERT_NE(own, nullptr);
    // A new outer object in each turn, so that references left over from one class cannot hide a
    // mistake in the next. It is declared before the inner pointers and so outlives them.
    auto outer = com::Make<COuter>();
    ComPtr<IUnknown> inner;
    void* refused = nullptr;
    // COM lets an outer object ask for nothing but IUnknown at creation. It needs the inner
    // object's own IUnknown to control its life, and any other interface would already pass its
    // counting on to the outer object. The creator must therefore refuse the same interface that
    // is reached correctly a few lines below.
    EXPECT_EQ(own->entry.create(outer.get(), iid, &refused), CLASS_E_NOAGGREGATION) << "only IUnknown inside";
    // This pointer is the inner object's own IUnknown, which does not pass calls on to the outer
    // object. Releasing it is what ends the inner object.
    ASSERT_EQ(own->entry.create(outer.get(), IUnknown::kIid, inner.PutVoid()), S_OK);
    ComPtr<IUnknown> side;
    // The query goes through the inner object's own IUnknown, so the inner object finds the
    // interface. From then on, AddRef, Release and QueryInterface on the interface it returns
    // belong to the outer object, which the next two checks rely on.
    ASSERT_EQ(inner->QueryInterface(iid, side.PutVoid()), S_OK);
    // In COM, the IUnknown got from any interface of an object identifies that object. A contained
    // interface must give the outer one's pointer, or clients would see two objects. The cast
    // brings the outer pointer to the same type so that the addresses can be compared.
    EXPECT_EQ(side.As<IUnknown>().get(), static_cast<IUnknown*>(outer.get())) << "the outer object's identity";
    // COuter supplies this interface, so finding it here means that the query was passed outwards
    // and was not answered from the inner object's own list.
    EXPECT_TRUE(side.As<IMVCallbackKey>()) << "the outer object answers through it";
    // Has to go before inner. The interface lives in the inner object although its count is kept
    // by the outer one, so releasing it after the inner object had ended would call into freed
    // memory.
    side.Reset();
    inner.Reset();
  }
  // Every other class of the table takes no outer object.
  std::set<std::u16string> containable;
  // Only the names are needed here; the interface of each pair is left unused.
  for (const auto& [name, iid] : contained) containable.insert(name);
  for (const core::module::ClassRank& rank : ClassRanks()) {
    const std::u16string name(rank.name);
    // These classes were checked by the loop above, and for them the creation below would succeed.
    if (containable.count(name)) continue;
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    const MapEntry* own = OwnEntry(name);
    ASSERT_NE(own, nullptr);
    auto outer = com::Make<COuter>();
    void* refused = nullptr;
    // IUnknown is the one interface an outer object may ask for, so this refusal is about being
    // contained at all. The refused call in the first loop differs: there the class accepts an
    // outer object but not the interface asked for.
    EXPECT_EQ(own->entry.create(outer.get(), IUnknown::kIid, &refused), CLASS_E_NOAGGREGATION);
    // A refused creation must not hand out a pointer. An object returned together with an error
    // would not be released by a caller that goes by the result.
    EXPECT_EQ(refused, nullptr);
  }
}

}  // namespace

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

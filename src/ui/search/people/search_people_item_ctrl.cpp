// The people result item: the user it is given, its relation buttons and the menu
// of what one can do with the user.

#include "ui/search/api/search_people_item.h"

#include "ui/search/api/people_row_base.h"

class CMVSearchPeopleItemCtrl final
    : public people_row::CPeopleRowBase<CMVSearchPeopleItemCtrl, ISearchPeopleItemCtrl> {
 public:
  static constexpr CLSID kClsid = CLSID_SearchPeopleItemCtrl;
  static constexpr const char16_t* kLayout = u"\\Skrib\\SearchCtrl.xml|SearchPeopleItem";
  static constexpr auto kRelationScene = RelationScene::kUserCard;

  HRESULT SetItemData(IMVData* user) override { return SetUser(user); }
};

SKRIB_OBJECT_ENTRY(CMVSearchPeopleItemCtrl);
SKRIB_OBJECT_ALIAS(CMVSearchPeopleItemCtrl, ISearchPeopleItemCtrl::kIid);
SKRIB_LW_CLASS(CMVSearchPeopleItemCtrl, u"SkribSearchPeopleItemCtrl");

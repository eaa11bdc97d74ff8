// The topic item of a topic search: a layout with the topic's name, its
// properties and its followed state.

#include "core/api/object_entry.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/search/api/search_topic_item.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\SearchCtrl.xml|SearchTopicItem";
constexpr char16_t kTopicName[] = u"TopicNameStaEx";
constexpr char16_t kProperties[] = u"TopicPropertiesSta";
constexpr char16_t kCollectState[] = u"CollectSta";

}  // namespace

// OnCreate fills the three pointers and Destroy empties them; between the two they point at
// children of this control's own layout.
class CSearchTopicItemCtrl final : public lw::CLWControlImpl<ISkribSearchTopicItemCtrl> {
  using Base = lw::CLWControlImpl<ISkribSearchTopicItemCtrl>;

 public:
  static constexpr CLSID kClsid = CLSID_SearchTopicItemCtrl;

  // Creation succeeds only when the layout loads and the three named children are found, so a
  // renamed element in the layout makes the whole control fail.
  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    // The lookups stop at the first failure, which can leave the earlier pointers set although
    // E_FAIL is returned.
    if (!lw::FindChildAs(self, kTopicName, &name_) || !lw::FindChildAs(self, kProperties, &properties_) ||
        !lw::FindChildAs(self, kCollectState, &collect_)) {
      return E_FAIL;
    }
    return S_OK;
  }

  // The references to the children go first, and only then does the base tear the control down.
  HRESULT Destroy() override {
    name_.Reset();
    properties_.Reset();
    collect_.Reset();
    return Base::Destroy();
  }

 private:
  ComPtr<ILWRichStatic> name_;
  ComPtr<ILWStatic> properties_;
  ComPtr<ILWStatic> collect_;
};

SKRIB_OBJECT_ENTRY(CSearchTopicItemCtrl);
SKRIB_LW_CLASS(CSearchTopicItemCtrl, u"SkribSearchTopicItemCtrl");

#include "ui/pages/home_items/operate_members.h"

#include "ui/pages/home_items/operate_member.h"

namespace operate {

ComPtr<ISkribItemCtrl> MakeAdItem();
ComPtr<ISkribItemCtrl> MakeTopicBanner();
ComPtr<ISkribItemCtrl> MakePictureBanner();
ComPtr<ISkribItemCtrl> MakeMsgBanner();
ComPtr<ISkribItemCtrl> MakeWebBanner();
ComPtr<ISkribItemCtrl> MakeRecommendBanner();

}  // namespace operate

ComPtr<ISkribItemCtrl> MakeOperateMember(BYTE kind) {
  switch (kind) {
    case operate::kKindAd:
      return operate::MakeAdItem();
    case operate::kKindTopic:
      return operate::MakeTopicBanner();
    case operate::kKindPicture:
      return operate::MakePictureBanner();
    case operate::kKindMsg:
      return operate::MakeMsgBanner();
    case operate::kKindWebBanner:
      return operate::MakeWebBanner();
    case operate::kKindRecommend:
      return operate::MakeRecommendBanner();
    default:
      return {};
  }
}

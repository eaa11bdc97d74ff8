/*
 * Decides which frame the signed-in user gets and owns the one container that shows it.
 * GetFrameType derives the type from permission, registration and limits; RefreshFrame applies it
 * to an existing container and tells whether the tab is to be hidden. CreateMainFrame runs that
 * refresh first and makes a container only if none is held. A destroy listener drops the reference
 * once the container's element goes.
 */
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "core/users/api/permission_api.h"
#include "core/users/api/user_api.h"
#include "platform/lw/api/relays.h"
#include "platform/services/contact.h"
#include "platform/services/host_value_service.h"
#include "ui/shell/api/frames.h"
#include "ui/shell/container_frame.h"
#include "ui/shell/host_values.h"

namespace {

// The one limit reason that still gets a frame; any other leaves the user without one.
constexpr BYTE kSafeFrameReason = 4;
// The host's mask word and bit that tell whether the user has a microblog account.
constexpr DWORD kRegMaskType = 2;
constexpr DWORD kRegMaskBit = 18;

}  // namespace

class CSkribMainFrameMgr final : public Service<ISkribMainFrameMgr> {
 public:
  static constexpr CLSID kClsid = "712FD146-7096-4FB2-B157-37065A5BCF81"_guid;

  CSkribMainFrameMgr() {
    // The frame goes with the main panel it was made in; a new panel gets a frame of its own.
    gone_ = lw::MakeDestroyRelay([this](ILWElement* frame) {
      // Compared through the same interface, so that a late notice from an earlier container
      // doesn't drop the current one.
      if (container_ && QueryAs<ILWElement>(container_.get()).get() == frame) container_.Reset();
      return S_OK;
    });
  }
  // The relay's function captures this, so it is cut off before the members go, in case an element
  // still holds the listener.
  ~CSkribMainFrameMgr() override { lw::ResetRelay(gone_.get()); }

  HRESULT OnExit() override {
    // Moved out first, so container_ is already empty while the listener is being removed.
    ComPtr<ISkribContainerFrame> frame = std::move(container_);
    if (auto element = QueryAs<ILWElement>(frame.get())) element->RemoveDestroyListener(gone_.get());
    return S_OK;
  }

  HRESULT GetContainerFrame(ISkribContainerFrame** out) override {
    // Succeeds with a null pointer when no container exists, so callers must test the pointer and
    // not just the result.
    if (out) *out = ComPtr<ISkribContainerFrame>(container_).Detach();
    return S_OK;
  }

  HRESULT CreateMainFrame(ILWElement* parent, ISkribContainerFrame** out, IMVData* scene) override {
    if (!parent || !out) return E_INVALIDARG;
    BOOL hidden = FALSE;
    ESKFRAME_TYPE type = ESKFRAME_NONE;
    // An existing container is switched to the current type here, without a scene; the caller's
    // scene is used only for a container made below.
    RefreshFrame(&hidden, &type);
    if (hidden) return E_FAIL;
    if (!container_) {
      ComPtr<ISkribContainerFrame> made = shell::MakeContainerFrame();
      if (made && SUCCEEDED(made->OnCreate(parent, nullptr))) {
        container_ = made;
        if (auto element = QueryAs<ILWElement>(container_.get())) element->AddDestroyListener(gone_.get());
        // The container is kept even if its inner frame fails; a later RefreshFrame then tries
        // again, since no frame of that type is listed.
        container_->CreateFrame(type, scene);
      }
    }
    *out = ComPtr<ISkribContainerFrame>(container_).Detach();
    return *out ? S_OK : E_FAIL;
  }

  HRESULT GetFrameType(ESKFRAME_TYPE* out) override {
    if (!out) return E_INVALIDARG;
    if (!SKPermission::API::IsSkribEnable()) {
      *out = ESKFRAME_NONE;
    } else if (SKUser::API::IsRegSkrib(0)) {
      // A registered user without limits gets MAIN, one limited for reason 4 gets SAFE, and one
      // limited for reason 5 gets NONE.
      Cs0xf760::ELIMIT_REASON reason{};
      if (!SKPermission::API::IsLimitUserRight(&reason, nullptr, 0)) {
        *out = ESKFRAME_MAIN;
      } else {
        *out = reason == kSafeFrameReason ? ESKFRAME_SAFE : ESKFRAME_NONE;
      }
    } else {
      int value = 0;
      // While the host can't tell the flag yet, an unregistered user gets the loading frame rather
      // than a guess.
      if (FAILED(Util::Contact::IsMaskFlagValid(Util::Contact::GetSelfUin(), kRegMaskType, kRegMaskBit, &value))) {
        *out = ESKFRAME_LOADING;
      } else {
        *out = SKPermission::API::IsADFlagOpen() ? ESKFRAME_WEB : ESKFRAME_NONE;
      }
    }
    return S_OK;
  }

  HRESULT RefreshFrame(BOOL* hidden, ESKFRAME_TYPE* type_out) override {
    if (!hidden) return E_INVALIDARG;
    ESKFRAME_TYPE type = ESKFRAME_NONE;
    GetFrameType(&type);
    // No type means hidden: the container keeps the frame it has, and type_out isn't written.
    if (type == ESKFRAME_NONE) {
      *hidden = TRUE;
      return S_OK;
    }
    if (container_) container_->CreateFrame(type, nullptr);
    *hidden = shell::QueryHostValue(shell::kTabSwitchValue, 1) == 0;
    if (type_out) *type_out = type;
    return S_OK;
  }

 private:
  ComPtr<ISkribContainerFrame> container_;
  // One listener serves each container in turn, added in CreateMainFrame and removed in OnExit.
  ComPtr<ILWDestroyListener> gone_;
};

SKRIB_OBJECT_ENTRY(CSkribMainFrameMgr);

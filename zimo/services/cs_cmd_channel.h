#pragma once
// The host's command channel service: requests coded by their codecs, carried
// over the link to the server, and answered through their callbacks.

#include <memory>

#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/services/big_data_cmd.h"
#include "platform/services/cs_cmd_service.h"
#include "platform/services/skrib_service.h"
#include "zimo/services/cs_link.h"

namespace zimo {

class CCsCmdChannel final : public com::Object<ICsCmdService, com::Dispatch<ISkribService>> {
 public:
  explicit CCsCmdChannel(CsLinkOptions options);
  ~CCsCmdChannel() override;

  HRESULT SendCmd(IMVData* request, ICmdCodec* codec, ICsCmdCallback* callback) override;
  HRESULT CancelCmd(ICsCmdCallback* callback) override;

  /// Connects, so that pushes arrive before the first request.
  HRESULT OnInit() override;
  /// Answers what is pending with its time-out and closes the connection.
  HRESULT OnExit() override;

  /// A new big-data command object on this channel's connection.
  HRESULT CreateBigDataCmd(IBigDataCmd** out);

  CsLink& link() { return *link_; }

 private:
  std::shared_ptr<CsLink> link_;
};

}  // namespace zimo

#pragma once
// The big-data command object: one request at a time over the command link,
// with the outer record turned into a command 0x6ff body and the reply bytes
// back into a reply record.

#include <memory>

#include "platform/com/object.h"
#include "platform/services/big_data_cmd.h"
#include "zimo/services/cs_link.h"

namespace zimo {

class CBigDataCmdObject final : public com::Object<IBigDataCmd> {
 public:
  explicit CBigDataCmdObject(std::shared_ptr<CsLink> link) : link_(std::move(link)) {}
  ~CBigDataCmdObject() override;

  HRESULT Send(IMVData* outer, IBigDataCallback* callback) override;
  HRESULT Cancel() override;

  /// The command 0x6ff body of an outer record; false when it lacks its request bytes.
  static bool EncodeBody(IMVDataRead* outer, MVBuffer* body);

 private:
  std::shared_ptr<CsLink> link_;
  std::uint32_t sequence_ = 0;  // of the request in flight, 0 when idle
};

}  // namespace zimo

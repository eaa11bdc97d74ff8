#pragma once
// What the click report added to the address of a message's link names: the
// message, the client it was published from, the own account and the page the
// click came from. Each kind of link writes its own query from these.

#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_string.h"

struct LinkClickReport {
  UINT64 msg_id = 0;
  DWORD pub_from = 0;
  CMVStringW account;
  CMVStringW page_name;
};

/// The report of a click on a link of message `msg_id` from `sender`, on the page that `page` describes (null: no
/// page); false when the id or the sender is 0 or the message is not stored, and the address goes as written.
bool ReadLinkClickReport(UINT64 msg_id, DWORD sender, IMVData* page, LinkClickReport* out);

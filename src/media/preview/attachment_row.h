#pragma once
// The preview row inside an input window's picture or video attachments: made
// under the attachments as an upload row, and sized to the window by its style.

#include "media/api/image_preview_container.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/frame.h"

namespace preview {

/// Makes the row of `clsid` under `parent` as an upload row; null when it cannot be made.
template <class Row>
ComPtr<Row> MakeAttachmentRow(REFCLSID clsid, ILWFrame* parent) {
  ComPtr<Row> row;
  if (FAILED(Util::LW::CreateObject(clsid, Row::kIid, row.PutVoid())) || !row || FAILED(row->OnCreate(parent, nullptr)))
    return {};
  ComPtr<ILWFrame> row_parent;
  row->GetParent(row_parent.Put());
  if (!row_parent) parent->AddChild(row.get());
  row->SetContainerType(EPREVIEWUNIT_UPLOAD);
  return row;
}

/// The row kind of an attachments style: 1 the home page's input control, another the popup window.
inline DWORD AttachmentRowKind(DWORD style) { return style == 1 ? EPREVIEWUNIT_HOMEEMBED : EPREVIEWUNIT_UPLOAD; }

/// The units in `row`; 0 without a row.
template <class Row>
DWORD UnitCount(Row* row) {
  DWORD count = 0;
  if (row) row->GetUnitCount(&count);
  return count;
}

}  // namespace preview

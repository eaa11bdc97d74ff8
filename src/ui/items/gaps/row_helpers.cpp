/*
 * Gives a row a parent only if it has none; an existing parent other than the container counts
 * too.
 */
#include "ui/items/gaps/row_helpers.h"

#include "platform/lw/api/panel.h"

void PutInto(ILWPanel* container, ILWFrame* row) {
  if (!container || !row) return;
  ComPtr<ILWFrame> parent;
  if (SUCCEEDED(row->GetParent(parent.Put())) && parent) return;
  container->AddChild(row);
}

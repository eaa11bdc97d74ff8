/*
 * Declares one object that serves a message row as its data: it keeps the record beside values
 * such as type, sender, time and flags, plus a list of content nodes. The same class also stands
 * for a quoted message, held as a nested object. Init is the entry for the row's own message and
 * InitOrigin the one for the quoted message.
 */
#pragma once
// The data of a message row, and of the message that it quotes.

#include <vector>

#include "platform/com/object.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/data/content_nodes.h"

class CMsgItemData : public com::Object<ISkribMsgItemData> {
 public:
  HRESULT Init(IMVData* record) override;
  HRESULT GetKind(DWORD* out) override;
  HRESULT GetSortValue(DWORD* out) override;
  HRESULT CalcSize(int width, int height, SIZE* out) override;

  HRESULT GetType(DWORD* out) override;
  HRESULT GetMsgId(UINT64* out) override;
  HRESULT GetSenderUin(DWORD* out) override;
  HRESULT GetTime(DWORD* out) override;
  HRESULT GetMsgRecord(IMVData** out) override;
  HRESULT GetFlags(DWORD* out) override;
  HRESULT ModifyFlags(DWORD remove, DWORD add) override;
  HRESULT GetOriginData(ISkribMsgItemData** out) override;
  HRESULT AddMsgRef() override;
  HRESULT ReleaseMsg() override;
  HRESULT SetItemCtrl(ISkribMsgItemCtrl* row) override;
  HRESULT NotifyUserInfoChanged(DWORD uin) override;
  HRESULT NotifyUpdate(DWORD mask) override;
  HRESULT FillRichStatic(ILWRichStatic* text) override;
  HRESULT GetMentionUin(std::u16string_view label, DWORD* out) override;
  HRESULT ModifyFlags2(DWORD remove, DWORD add) override;
  HRESULT GetFlags2(DWORD* out) override;
  HRESULT ReadSenderMarks(DWORD uin) override;

 private:
  /// The quoted message: never refused, its state shows through its text.
  HRESULT InitOrigin(IMVData* record);
  void ReadMarks(IMVData* record);
  bool CountMedia(IMVData* record);

 protected:
  // Counted, so this object keeps the row alive while the pointer is set; with a row that holds
  // its data too, the cycle lasts until one side lets go.
  ComPtr<ISkribMsgItemCtrl> row_;
  DWORD type_ = 1;
  UINT64 id_ = 0;
  DWORD sender_ = 0;
  DWORD time_ = 0;
  DWORD flags_ = 0;
  DWORD pictures_ = 0;
  DWORD videos_ = 0;
  DWORD music_ = 0;
  MentionMap mentions_;
  std::vector<MsgContentNode> nodes_;
  ComPtr<IMVData> record_;
  // The concrete type, unlike the interface, lets this class call private members such as
  // InitOrigin on the quoted message.
  ComPtr<CMsgItemData> origin_;
  DWORD flags2_ = 0;
};

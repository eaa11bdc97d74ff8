#pragma once
// The bytes of the named-list sub-commands of command 0x165. A new codec serves
// each request.

#include "net/api/sk_cmd_codec_base.h"

namespace Lists {

inline constexpr WORD kSubCreate = 0x11c;
inline constexpr WORD kSubDelete = 0x11d;
inline constexpr WORD kSubModify = 0x11e;
inline constexpr WORD kSubListInfo = 0x11f;
inline constexpr WORD kSubAddUsers = 0x120;
inline constexpr WORD kSubDelUsers = 0x121;
inline constexpr WORD kSubMembers = 0x122;
inline constexpr WORD kSubFollow = 0x123;
inline constexpr WORD kSubUnfollow = 0x124;
inline constexpr WORD kSubFollowers = 0x125;
inline constexpr WORD kSubFollowedLists = 0x126;
inline constexpr WORD kSubCreatedLists = 0x127;
inline constexpr WORD kSubInLists = 0x128;
inline constexpr WORD kSubUserCounts = 0x129;
inline constexpr WORD kSubUserInLists = 0x12a;
inline constexpr WORD kSubChangeField = 0x12b;
inline constexpr WORD kSubListMall = 0x12c;
inline constexpr WORD kSubMessages = 0x151;

/// Users a server page of members or followers holds.
inline constexpr DWORD kUserServerPage = 50;
/// Messages a batch of a list's stream holds.
inline constexpr WORD kMsgBatch = 15;

/// One attribute of a list or of a user: its wire id, its record key, its flag bit.
struct FieldDef {
  WORD id;
  const char16_t* key;
  DWORD bit;
  bool number;  // numbers travel as text
};

/// The list attributes in wire order; the bits are the "dwAttrFlag" bits.
extern const FieldDef kListFields[11];
/// The user list counts in the order a request asks for them.
extern const FieldDef kUserFields[3];

class CSkribListCodec final : public CSKCmdCodecBase {
 public:
  static HRESULT Create(ICmdCodec** out);

 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;

 private:
  void CodeFieldBlock();
  void CodeFieldChanges();
  void CodeMessagesRequest();
  void DecodeAttributeRecords(const FieldDef* table, std::size_t size, const char16_t* array_key, bool by_uin);
  void DecodeCountedIds(const char16_t* key, bool byte_count);
  void DecodeDatedPage(const char16_t* owner_key, MV_DATA_TYPE owner_type, const char16_t* array_key,
                       const char16_t* id_key, MV_DATA_TYPE id_type);
  void DecodeMessages();
};

}  // namespace Lists

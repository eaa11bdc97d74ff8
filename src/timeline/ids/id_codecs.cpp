/*
 * Chooses by sub-command the log texts for one kind of id reply and the codec for its request.
 */
#include "social/api/contact_folder_codec.h"
#include "timeline/api/msg_codec.h"
#include "timeline/ids/id_request_keys.h"

namespace ids {

const PositionLogs& PositionLogsOf(WORD sub_command) {
  static const PositionLogs kNewest{u"拉最新消息id成功", u"拉最新消息id失败", u"拉最新消息id失败"};
  static const PositionLogs kArea{u"拉地区消息id成功", u"拉地区消息id失败", u"拉地区消息id失败"};
  static const PositionLogs kConversation{
      u"UpdateTweetIdForAggregationAll_OnRecvReply, cResult == 0成功",
      u"UpdateTweetIdForAggregationAll_OnRecvReply, cResult != 0失败",
      u"UpdateTweetIdForAggregationAll_OnRecvReply, pReplyData == NULL失败",
  };
  switch (sub_command) {
    case MsgSub::kAreaIds:
      return kArea;
    case MsgSub::kConversationIds:
      return kConversation;
    // Any sub-command without texts of its own gets those of the newest ids, so the result is
    // always a valid reference to a static.
    default:
      return kNewest;
  }
}

HRESULT CreateIdCodec(WORD sub_command, ICmdCodec** out) {
  if (sub_command == kGroupIdsSub) return ContactFolder::CreateContactFolderCodec(out);
  return CreateMsgCodec(out);
}

}  // namespace ids

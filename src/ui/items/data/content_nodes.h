#pragma once
// A message text as the runs a rich static shows: text, grey notices, web
// addresses, topics, mentions and faces.

#include <map>
#include <string>
#include <vector>

#include "platform/corekit/mv_data.h"

struct ILWRichStatic;

struct MsgContentNode {
  enum Kind { kText, kGrayText, kUrl, kTopic, kMention, kFace };
  Kind kind = kText;
  std::u16string text;   // the run's text, a mention's nick, a face's picture
  std::u16string label;  // a mention's combined name
};

using MentionMap = std::map<std::u16string, DWORD, std::less<>>;

/// The nodes of a record's "arrTextInfo"; a removed message gives its grey notice.
/// E_INVALIDARG without a record.
HRESULT BuildMsgTextNodes(IMVData* record, std::vector<MsgContentNode>* nodes, MentionMap* mentions);
/// `text` without the signs that reorder or embed what follows them, so that a
/// name or a text cannot turn the rest of its line around.
std::u16string WithoutDirectionSigns(std::u16string_view text);
/// Adds one node; `plain` writes links as black text.
void AddNodeTo(ILWRichStatic* text, const MsgContentNode& node, bool plain);

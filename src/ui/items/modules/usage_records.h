#pragma once
// The usage record that the buttons, badges, links and count line of a message
// row send with each click, beside their report.

#include "ui/shell/api/data_report.h"

enum class ItemUsage : WORD {
  kMobileBadge = 3,
  kPraise = 4,
  kRebroadcast = 5,
  kComment = 6,
  kOption = 7,
  kMentionLink = 9,
  kTopicLink = 10,
  kUrlLink = 11,
  kCountLine = 16,
};

inline void SendItemUsage(ItemUsage what) {
  constexpr DWORD kItemUsageReport = 0x80032B3;
  shell::SendRBDataReport(kItemUsageReport, what == ItemUsage::kUrlLink ? u"8001" : u"4005", 9, static_cast<WORD>(what),
                          0, 0, 0, 0, 1);
}

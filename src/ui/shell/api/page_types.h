#pragma once
// The page types of the microblog tab that the shell itself names.

#include "core/api/page_type.h"

inline constexpr ESKPAGE_TYPE ESKPAGE_GUEST{4};
inline constexpr ESKPAGE_TYPE ESKPAGE_MSGHALL_AREA{5};
inline constexpr ESKPAGE_TYPE ESKPAGE_TOTALAGGREGATE{6};
inline constexpr ESKPAGE_TYPE ESKPAGE_TOPICMSG{7};
inline constexpr ESKPAGE_TYPE ESKPAGE_MSGHALL_FRAME{8};
inline constexpr ESKPAGE_TYPE ESKPAGE_MSGHALL_SAMECITY{10};
inline constexpr ESKPAGE_TYPE ESKPAGE_HOTTOPIC{12};
inline constexpr ESKPAGE_TYPE ESKPAGE_MSGHALL_HOTMSG{13};
inline constexpr ESKPAGE_TYPE ESKPAGE_PRIVATEMSG{14};
inline constexpr ESKPAGE_TYPE ESKPAGE_FAVORMSG{15};
inline constexpr ESKPAGE_TYPE ESKPAGE_IDOL{16};
inline constexpr ESKPAGE_TYPE ESKPAGE_FANS{17};
inline constexpr ESKPAGE_TYPE ESKPAGE_MYBLOCK{18};
inline constexpr ESKPAGE_TYPE ESKPAGE_MYTOPIC{19};
inline constexpr ESKPAGE_TYPE ESKPAGE_RESULT_SEARCH{20};
inline constexpr ESKPAGE_TYPE ESKPAGE_SEARCH{21};
inline constexpr ESKPAGE_TYPE ESKPAGE_LISTARRAY{22};
inline constexpr ESKPAGE_TYPE ESKPAGE_LISTINFO{23};
inline constexpr ESKPAGE_TYPE ESKPAGE_HOTEVENT{24};
inline constexpr ESKPAGE_TYPE ESKPAGE_SQUARE{25};
inline constexpr ESKPAGE_TYPE ESKPAGE_INTEREST_PERSON{28};
inline constexpr ESKPAGE_TYPE ESKPAGE_MYPAGE{29};
// The host's mini card block, the user information card and the publishing windows are no pages;
// their visits are reported under these.
inline constexpr ESKPAGE_TYPE ESKPAGE_ZIMOMINICARD_SK{31};
inline constexpr ESKPAGE_TYPE ESKPAGE_UNREGISTED{32};
inline constexpr ESKPAGE_TYPE ESKPAGE_WRITE_BORAD{34};
inline constexpr ESKPAGE_TYPE ESKPAGE_INFO_CARD{35};
inline constexpr ESKPAGE_TYPE ESKPAGE_DIALOG{36};
inline constexpr ESKPAGE_TYPE ESKPAGE_MAINFRAME{37};
inline constexpr ESKPAGE_TYPE ESKPAGE_MAINPANEL_TAB{63};

#pragma once
// The parts of a profile header, each bound to the header item's layout by the names
// of its controls: the base block (head, nick, marks, the facts line and the three
// counts), the detail lines (company, home page, introduction) and the guest's
// action bar. Members of the header items; UI thread only.

#include <memory>

#include "platform/corekit/mv_data.h"

/// The user-info fields each part shows, and the fields a header asks the host for.
namespace HeaderFields {
inline constexpr DWORD kBase = 0x2100F8;
inline constexpr DWORD kBaseLayout = 0xE8;
inline constexpr DWORD kInfoLine = 0x200018;
inline constexpr DWORD kDetail = 0x2810A;
inline constexpr DWORD kRelation = 0x1C00;
inline constexpr DWORD kGuest = kBase | kDetail | kRelation;
}  // namespace HeaderFields

class CUserBaseInfoLogic {
 public:
  CUserBaseInfoLogic();
  virtual ~CUserBaseInfoLogic();
  CUserBaseInfoLogic(const CUserBaseInfoLogic&) = delete;
  CUserBaseInfoLogic& operator=(const CUserBaseInfoLogic&) = delete;

  /// FALSE without a container or when one of its controls is missing.
  BOOL Attach(DWORD uin, IUnknown* container);
  void Detach();
  /// Shows what `flags` select of the records; FALSE without an account record.
  BOOL Fill(IMVData* account, DWORD flags, IMVData* user_info);
  /// Fits the nick row and spreads the count row over its frame.
  void Layout();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

class CUserDetailInfoLogic {
 public:
  CUserDetailInfoLogic();
  virtual ~CUserDetailInfoLogic();
  CUserDetailInfoLogic(const CUserDetailInfoLogic&) = delete;
  CUserDetailInfoLogic& operator=(const CUserDetailInfoLogic&) = delete;

  BOOL Attach(DWORD uin, IUnknown* container);
  void Detach();
  BOOL Fill(IMVData* account, DWORD flags, IMVData* user_info);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

class CGuestActionBarLogic {
 public:
  CGuestActionBarLogic();
  virtual ~CGuestActionBarLogic();
  CGuestActionBarLogic(const CGuestActionBarLogic&) = delete;
  CGuestActionBarLogic& operator=(const CGuestActionBarLogic&) = delete;

  /// Also binds the relation buttons of the guest header; FALSE when any is missing.
  BOOL Attach(DWORD uin, IUnknown* container);
  void Detach();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

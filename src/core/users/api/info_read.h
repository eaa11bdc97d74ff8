#pragma once
// Typed, null-safe readers over the records that travel in IMVData: an account
// record, a user-info record and one work entry of it. A reader holds one
// reference on its record, which may be null: string getters then leave their
// target as it was and number getters give 0.

#include "core/api/export.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_string.h"

class SKRIB_EXPORT CSKInfoReadBase {
 public:
  CSKInfoReadBase() = default;
  explicit CSKInfoReadBase(IMVData* record) : record_(record) {}
  IMVData* record() const { return record_.get(); }

 protected:
  void ReadStr(std::u16string_view key, CMVStringW& out) const;
  CMVStringW ReadStr(std::u16string_view key) const;
  template <class T>
  T Read(const Key<T>& key) const {
    T value{};
    if (record_) record_->Get(key, &value);
    return value;
  }

  ComPtr<IMVData> record_;
};

/// Over an account record. The mark tests return the masked bits (non-zero is true).
class SKRIB_EXPORT CSKAccountInfoRead : public CSKInfoReadBase {
 public:
  using CSKInfoReadBase::CSKInfoReadBase;

  void GetAccount(CMVStringW& out) const;
  CMVStringW GetAccount() const;
  /// "@" and the account, also when the account is empty.
  void GetAtAccount(CMVStringW& out) const;
  CMVStringW GetAtAccount() const;
  void GetNick(CMVStringW& out) const;
  CMVStringW GetNick() const;
  DWORD GetAccountFlag1() const;
  DWORD GetAccountFlag2() const;
  int IsFamous() const;
  int IsSecretary() const;
  int IsCRM() const;
  int IsStar() const;
  /// Either member bit.
  int IsMember() const;
  void GetCombineName(CMVStringW& out) const;
  CMVStringW GetCombineName() const;
};

/// Over one entry of "arrWorkInfo".
class SKRIB_EXPORT CSKCompanyDataRead : public CSKInfoReadBase {
 public:
  using CSKInfoReadBase::CSKInfoReadBase;

  void GetName(CMVStringW& out) const;
  CMVStringW GetName() const;
  void GetDeptName(CMVStringW& out) const;
  CMVStringW GetDeptName() const;
  WORD GetID() const;
  WORD GetEnterYear() const;
  WORD GetLeftYear() const;
};

/// Over a user-info record.
class SKRIB_EXPORT CSKUserInfoRead : public CSKInfoReadBase {
 public:
  using CSKInfoReadBase::CSKInfoReadBase;

  void GetAccountIntro(CMVStringW& out) const;
  CMVStringW GetAccountIntro() const;
  void GetVIPIntro(CMVStringW& out) const;
  CMVStringW GetVIPIntro() const;
  void GetEmail(CMVStringW& out) const;
  CMVStringW GetEmail() const;
  void GetHomePage(CMVStringW& out) const;
  CMVStringW GetHomePage() const;
  int GetAge() const;
  /// 1 or 2; anything else is 0.
  BYTE GetGender() const;
  /// The four location codes, each packed to its non-zero bytes; 1 when any is set.
  int GetLocationID(DWORD& country, DWORD& province, DWORD& city, DWORD& zone) const;
  /// The codes' names from the host's location table; 0 (names untouched) without codes.
  int GetLocationName(CMVStringW& country, CMVStringW& province, CMVStringW& city, CMVStringW& zone) const;
  /// 1 when the id is a sign (1 to 12).
  int GetConstellationID(DWORD& id) const;
  int GetConstellationName(CMVStringW& name) const;
  /// The entry of the employer left last (the later entry wins a tie), with a
  /// reference; 0 when it has no company name.
  int GetLastCompanyData(IMVData** out) const;
};

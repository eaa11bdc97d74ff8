// The three sources of suggestions: search words and company names asked of the
// server and kept for a while, and places from the table of places.

#include <map>
#include <memory>
#include <vector>

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "data/config/api/server_config_reader.h"
#include "discover/api/area_name_search.h"
#include "discover/api/location.h"
#include "discover/api/search_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/os/clock.h"
#include "ui/search/api/smart_data_getter.h"

namespace {

// Ten minutes; serves both as the fallback when the setting can't be read and as the floor under
// it.
constexpr DWORD kDefaultPeriodMs = 600000;
constexpr DWORD kMsPerSecond = 1000;
constexpr WORD kSmartCount = 10;
constexpr DWORD kPromptOption = 1;
constexpr DWORD kCompanyType = 0x10;
constexpr DWORD kCompanyOption = 0;
constexpr DWORD kCommonConfigFile = 1;

inline constexpr Key<ComPtr<IMVArray>> kUpdateFreq{u"SmartUpdateFreq"};
inline constexpr Key<std::u16string> kValue{u"value"};
inline constexpr Key<std::u16string> kKeyword{u"wStrKeyWord"};
inline constexpr Key<ComPtr<IMVArray>> kPrompts{u"arrstrSmartPrompt"};

// How long a list stays fresh: file 1's "SmartUpdateFreq" in seconds, never below ten minutes.
DWORD ReadUpdatePeriod() {
  ComPtr<IMVData> config;
  if (!ReadCommonServerConfig(kCommonConfigFile, config.Put()) || !config) return kDefaultPeriodMs;
  ComPtr<IMVArray> freq = config->Value(kUpdateFreq);
  ComPtr<IMVData> first;
  if (!freq || freq->GetCount() == 0 || !freq->GetAt(0, &first) || !first) return kDefaultPeriodMs;
  const std::u16string s = first->Value(kValue);
  if (s.empty()) return kDefaultPeriodMs;
  DWORD n = 0;
  // Digits only: a sign, a space or a decimal point anywhere gives the default period, not a
  // partly read number.
  for (char16_t c : s) {
    if (c < u'0' || c > u'9') return kDefaultPeriodMs;
    n = n * 10 + static_cast<DWORD>(c - u'0');
  }
  // "900" gives 900000 ms and is used as it is; "60" gives 60000 ms and is raised to 600000.
  const DWORD ms = n * kMsPerSecond;
  return ms < kDefaultPeriodMs ? kDefaultPeriodMs : ms;
}

// The key and the getter travel with the list, so the receiver can tell which request an answer
// belongs to and drop one it no longer wants.
ComPtr<IMVData> Answer(std::u16string_view key, IMVArray* list, ISkribSmartDataGetter* getter) {
  ComPtr<IMVData> r = Util::Data::CreateMVData();
  r->Set(SmartDataKey::kKey, std::u16string(key));
  r->Set(SmartDataKey::kList, ComPtr<IMVArray>(list));
  r->SetObject<ISkribSmartDataGetter>(SmartDataKey::kGetter, getter);
  return r;
}

}  // namespace

// Asks the server for a keyword once at a time and keeps each answer for the update period.
class CServerSmartDataGetter : public com::Object<ISkribSmartDataGetter, com::NoClassInfo> {
 public:
  // The period is read once, here; a setting that changes later does not reach a getter that
  // already exists.
  CServerSmartDataGetter() : period_ms_(ReadUpdatePeriod()) {}
  ~CServerSmartDataGetter() override { cache_.clear(); }

  HRESULT GetSmartData(BSTR key, ISkribReplyCallback* callback) override {
    if (!key || !*key) return S_OK;
    const std::u16string k(key);
    // Replaced before the cache is looked at, so when a request is already in flight its answer
    // goes to the latest caller.
    callback_ = callback;
    auto it = cache_.find(k);
    if (it != cache_.end() && it->second.tick == 0) return S_OK;  // the request in flight answers
    // The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 0x20, that is 32 ms.
    if (it != cache_.end() && GetTickCount() - it->second.tick > period_ms_) {
      cache_.erase(it);
      it = cache_.end();
    }
    if (it != cache_.end()) {
      AnswerFromCache(k);
      return S_OK;
    }
    auto search = Util::Core::GetService<ISkribSearchMgr>();
    // Nothing has been put in the cache yet, so the next call for this key tries again.
    if (!search) return S_OK;
    // The entry goes in before the request is sent: its tick of 0 marks the key as pending and
    // holds back a second request, and a reply that came during Send would find it in place.
    cache_[k] = Entry{};
    Send(search.get(), key);
    return S_OK;
  }
  // Words and company names have no place behind them; the outputs are left untouched.
  HRESULT GetCityId(BSTR, DWORD*, DWORD*, DWORD*) override { return S_OK; }

 protected:
  virtual void Send(ISkribSearchMgr* search, BSTR key) = 0;

  // Both server getters end here. The keyword comes from the data that was sent, not from the
  // latest request, so answers may arrive in any order and still land under their own key.
  HRESULT OnPromptReply(LONG result, IMVData* record) {
    ComPtr<IMVData> sent = record ? record->Value(SearchResultKey::kSendData) : ComPtr<IMVData>();
    if (!sent) return S_OK;
    const std::u16string keyword = sent->Value(kKeyword);
    if (keyword.empty()) return S_OK;
    ComPtr<IMVData> reply = record->Value(SearchResultKey::kReplyData);
    ComPtr<IMVArray> list = reply ? reply->Value(kPrompts) : ComPtr<IMVArray>();
    if (result != CALLBACK_RESULT_SUCCEED || !list) {
      // Asked again next time; a success without its list counts as a failure, not as pending for good.
      cache_.erase(keyword);
      return S_OK;
    }
    // The period runs from the arrival of the answer, not from the request.
    cache_[keyword] = Entry{GetTickCount(), list};
    AnswerFromCache(keyword);
    return S_OK;
  }

 private:
  struct Entry {
    DWORD tick = 0;  // 0: asked, not answered yet
    ComPtr<IMVArray> list;
  };

  void AnswerFromCache(const std::u16string& key) {
    auto it = cache_.find(key);
    if (it == cache_.end() || !it->second.list || !callback_) return;
    // A local reference keeps the callback alive through OnReply, which may lead to a new
    // GetSmartData call that replaces callback_.
    ComPtr<ISkribReplyCallback> callback = callback_;
    ComPtr<IMVData> answer = Answer(key, it->second.list.get(), this);
    callback->OnReply(CALLBACK_RESULT_SUCCEED, answer.get());
  }

  ComPtr<ISkribReplyCallback> callback_;
  std::map<std::u16string, Entry> cache_;
  DWORD period_ms_;
};

class CSearchSmartDataGetter final : public CServerSmartDataGetter {
 public:
  static constexpr CLSID kClsid = CLSID_SearchSmartDataGetter;
  CSearchSmartDataGetter() { sink_->SetHandler(&CSearchSmartDataGetter::OnReply); }
  // The sink goes while this object is still whole; the base destructor, which clears the cache,
  // runs after it.
  ~CSearchSmartDataGetter() override { sink_.Reset(); }

 private:
  void Send(ISkribSearchMgr* search, BSTR key) override {
    search->SmartSearchPrompt(key, kSmartCount, kPromptOption, sink_.get());
  }
  HRESULT OnReply(LONG result, IMVData* record) { return OnPromptReply(result, record); }

  CCallbackSinkHolder<ReplySink<CSearchSmartDataGetter>> sink_{this};
};

class CCompanySmartDataGetter final : public CServerSmartDataGetter {
 public:
  static constexpr CLSID kClsid = CLSID_CompanySmartDataGetter;
  CCompanySmartDataGetter() { sink_->SetHandler(&CCompanySmartDataGetter::OnReply); }
  ~CCompanySmartDataGetter() override { sink_.Reset(); }

 private:
  void Send(ISkribSearchMgr* search, BSTR key) override {
    search->SmartSearchForSchoolAndCompany(key, kSmartCount, kCompanyType, kCompanyOption, sink_.get(), nullptr);
  }
  // This reply carries an extra middle argument, which is not used; the rest is handled just like
  // a reply for search words.
  HRESULT OnReply(LONG result, UINT_PTR, IMVData* record) { return OnPromptReply(result, record); }

  CCallbackSinkHolder<CallbackKeySink<CCompanySmartDataGetter>> sink_{this};
};

// Places, found in the table while the user types; answers inside the call.
class CCitySmartDataGetter final : public com::Object<ISkribSmartDataGetter, com::NoClassInfo> {
 public:
  static constexpr CLSID kClsid = CLSID_CitySmartDataGetter;

  HRESULT GetSmartData(BSTR key, ISkribReplyCallback* callback) override {
    if (!key || !*key) return S_OK;
    // The table search is made on the first non-empty key and then kept for the getter's life.
    if (!search_) search_ = std::make_unique<CAreaNameSearch>();
    search_->SearchAreas(key, &matches_);
    ComPtr<IMVArray> list = Util::Data::CreateMVArray();
    for (const AreaMatch& m : matches_) {
      // The narrowest level that matched gives the text: the city if bCity is set, else the
      // province if bProvince is set, else the country.
      const std::u16string& text = m.bCity ? m.strCity : m.bProvince ? m.strProvince : m.strCountry;
      if (text.empty()) continue;
      Ids ids;
      MVLocation2::TranlateToId(m.strCountry, m.strProvince, m.strCity, {}, &ids.country, &ids.province, &ids.city,
                                nullptr);
      // Only the text reaches the list, so the ids are remembered by it for GetCityId. Entries
      // from earlier searches stay; when two matches share a text, both are listed and the later
      // one's ids win.
      ids_[text] = ids;
      list->Append(text);
    }
    // No matches still means a successful answer with an empty list, which lets the receiver clear
    // its old rows.
    if (callback) callback->OnReply(CALLBACK_RESULT_SUCCEED, Answer(key, list.get(), this).get());
    return S_OK;
  }
  HRESULT GetCityId(BSTR key, DWORD* country, DWORD* province, DWORD* city) override {
    // An unknown or null key gets a new entry of zeros, so the caller reads 0, 0, 0; a later
    // search that finds the name overwrites it.
    const Ids& ids = ids_[key ? std::u16string(key) : std::u16string()];
    if (country) *country = ids.country;
    if (province) *province = ids.province;
    if (city) *city = ids.city;
    return S_OK;
  }

 private:
  struct Ids {
    DWORD country = 0, province = 0, city = 0;
  };
  std::unique_ptr<CAreaNameSearch> search_;
  std::vector<AreaMatch> matches_;
  std::map<std::u16string, Ids> ids_;
};

SKRIB_OBJECT_ENTRY(CSearchSmartDataGetter);
SKRIB_OBJECT_ENTRY(CCompanySmartDataGetter);
SKRIB_OBJECT_ENTRY(CCitySmartDataGetter);

#include "social/heads/head_uploader.h"

#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/api/core.h"
#include "core/api/environment.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "data/config/api/common_csc_mgr.h"
#include "media/api/image_names.h"
#include "platform/corekit/convert.h"
#include "platform/os/file_ops.h"
#include "platform/os/file_roots.h"
#include "platform/os/sys_info.h"
#include "platform/services/contact.h"
#include "platform/services/login_key_service.h"
#include "social/api/contact_info_mgr.h"
#include "social/api/custom_head_mgr.h"

namespace heads {

namespace {

constexpr char16_t kLogTag[] = u"Skrib|Head";
constexpr char16_t kFilePart[] = u"SkribCustomerHead";
constexpr char16_t kPlainRoot[] = u"OSRoot:";
constexpr int kRetCodeMissing = 1;

inline constexpr Key<LONG> kRetCode{u"RetCode"};
inline constexpr Key<std::u16string> kRetMsg{u"RetMsg"};
inline constexpr Key<ComPtr<IMVArray>> kRetUrl{u"RetUrl"};
inline constexpr Key<std::u16string> kFailPrompt{u"strFailPrompt"};

// A key held as narrow text.
CMVStringW KeyText(IMVLoginKeyService* keys, std::u16string_view name) {
  MVBuffer bytes;
  if (!keys || FAILED(keys->GetKeyBuffer(name, &bytes)) || bytes.empty()) return {};
  return CMVStringW(Util::Convert::AnsiToUnicode(std::string(bytes.begin(), bytes.end())));
}

CMVStringW Decimal(DWORD value) {
  CMVStringW text;
  text.Format(u"%lu", value);
  return text;
}

}  // namespace

BOOL ReadHeadUploadReply(const CMVStringW& path, IMVData** reply) {
  const std::u16string plain = FS::ConvertToPureFile(path.c_str());
  std::string text;
  {
    std::ifstream in(std::filesystem::path(plain), std::ios::binary);
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::error_code ignored;
  if (!plain.empty()) std::filesystem::remove(std::filesystem::path(plain), ignored);
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::istringstream stream(text);
  std::string errors;
  if (text.empty() || !Json::parseFromStream(builder, stream, &root, &errors) || !root.isObject()) return FALSE;
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  ComPtr<IMVArray> urls = Util::Data::CreateMVArray();
  if (!record || !urls || !reply) return FALSE;
  // A code beyond 32 bits is no code the server gives: the reply then has none.
  if (root["RetCode"].isInt()) record->Set(kRetCode, static_cast<LONG>(root["RetCode"].asInt()));
  if (root["RetMsg"].isString()) record->Set(kRetMsg, Util::Convert::Utf8ToWS(root["RetMsg"].asString()));
  if (root["RetUrl"].isArray()) {
    for (const Json::Value& url : root["RetUrl"]) {
      if (url.isString()) urls->Append(Util::Convert::Utf8ToWS(url.asString()));
    }
    record->Set(kRetUrl, urls);
  }
  *reply = record.Detach();
  return TRUE;
}

CHeadUploader::~CHeadUploader() {
  waiters_.Clear();
  http_.SetUIInterface(nullptr);
  http_.CancelDownload();
}

HRESULT CHeadUploader::Upload(BSTR path, ISkribReplyCallback* sink) {
  if (!path) {
    SKLOG(3, kLogTag, u"%s", u"the head file path is missing");
    return E_INVALIDARG;
  }
  if (waiters_.IsBusy()) return E_PENDING;
  const CMVStringW given(path, SysStringLen(path));
  const CMVStringW plain =
      FS::IsFileSystemFile(given.c_str()) ? CMVStringW(FS::ConvertToPureFile(given.c_str())) : given;
  if (!Start(CMVStringW(kPlainRoot) + plain)) {
    SKLOG(3, kLogTag, u"%s", u"the head upload could not be started");
    return E_FAIL;
  }
  waiters_.Add(sink);
  return S_OK;
}

// The keys and the cookie live for this call only and are never logged.
BOOL CHeadUploader::Start(const CMVStringW& path) {
  http_.ResetFormData();
  http_.ClearRequestHeader();
  http_.SetWithCookie(FALSE);
  ComPtr<IMVLoginKeyService> keys = Util::Core::GetService<IMVLoginKeyService>();
  const CMVStringW client_key(Util::Misc::Get32ByteValueAddedSign());
  const CMVStringW skey = KeyText(keys.get(), kLoginKeyWeb);
  if (client_key.empty() || skey.empty()) {
    SKLOG(3, kLogTag, u"%s", u"the signature is empty");
    return FALSE;
  }
  CMVStringW cookie;
  cookie.Format(u"clientuin=%lu;  clientkey=%s;  skey=%s;", Util::Contact::GetSelfUin(), client_key.c_str(),
                skey.c_str());
  SKLOG(3, kLogTag, u"%s", u"the upload cookie is made");
  const CMVStringW hash = GetFileHashText(path);
  SKLOG(3, kLogTag, u"head file hash %s", hash.c_str());
  DWORD ip = 0;
  Util::Network::GetLocalIP(&ip, 0);
  const struct {
    const char16_t* name;
    CMVStringW value;
  } fields[] = {
      {u"Localeid", Decimal(NLS::GetLCID())},
      {u"SeqId", CMVStringW(u"0")},
      {u"UploadImgName", CMVStringW(Util::FS::GetFileName(path.c_str()))},
      {u"Cmd", CMVStringW(u"1")},
      {u"ImgHashStr", hash},
      {u"ClientIp", CMVStringW(Util::Network::IPToString(ip))},
      {u"CldVer", Decimal(GetIMVersionNumber())},
      {u"SrcImgSize", FormatImageSizeText(path)},
      {u"ImgFullPath", path},
      {u"SrcImgHashStr", hash},
      {u"ImgDoc", CMVStringW()},
  };
  http_.AddInfo(u"Cookie", cookie.c_str());
  for (const auto& field : fields) http_.AddFormData(field.name, field.value.c_str());
  ComPtr<ISkribCommonCSCMgr> config;
  if (!GetCommonCSCMgr(config.Put()) || !config) return FALSE;
  CMVBSTR url;
  if (FAILED(config->GetHeadIconUploadURL(&url)) || url.Length() == 0) {
    SKLOG(3, kLogTag, u"%s", u"the head upload URL could not be had");
    return FALSE;
  }
  http_.SetUIInterface(this);
  const BOOL started = http_.UploadFormData(url, kFilePart, path.c_str());
  SKLOG(3, kLogTag, u"%s", started ? u"the head upload started" : u"the head upload could not start");
  return started;
}

void CHeadUploader::OnHttpComplete(CMVHttpDownload* http, DWORD error) {
  if (!http) return;
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  LONG result = CALLBACK_RESULT_FAILED;
  ComPtr<IMVData> reply;
  if (error != kHttpDone && error != kHttpDoneOther) {
    SKLOG(3, kLogTag, u"the head upload failed, error = %lu", error);
  } else {
    const CMVStringW file(http->GetDownloadedFilePath().c_str());
    SKLOG(3, kLogTag, u"head upload reply %s", file.c_str());
    if (!ReadHeadUploadReply(file, reply.Put()) || !reply) {
      SKLOG(3, kLogTag, u"%s", u"the head upload's result file could not be parsed");
      reply.Reset();
    }
  }
  if (reply && record) {
    const LONG code = reply->Value(kRetCode, LONG{kRetCodeMissing});
    const std::u16string message = reply->Value(kRetMsg);
    std::u16string url;
    ComPtr<IMVArray> urls;
    if (reply->Get(kRetUrl, &urls) && urls) urls->GetAt(0, &url);
    if (code == 0 && !url.empty()) {
      SKLOG(3, kLogTag, u"new head %s", url.c_str());
      CMVBSTR text(url);
      FireNamed(u"OnUploadCustomHeadEvt", &ISkribCustomHeadEvt::OnUploadCustomHeadEvt, Util::Contact::GetSelfUin(),
                text.get());
      record->Set(ContactKey::kHeadUrl, url);
      result = CALLBACK_RESULT_SUCCEED;
    } else {
      record->Set(kFailPrompt, message);
      SKLOG(3, kLogTag, u"the head server refused: %s", message.c_str());
    }
  }
  waiters_.Answer(result, record.get());
}

void CHeadUploader::Cancel() {
  waiters_.Clear();
  http_.CancelDownload();
}

}  // namespace heads

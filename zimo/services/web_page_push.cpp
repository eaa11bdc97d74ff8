/*
 * Turns a JSON push body into a record and fires it to the ISkribPushNotifyEvt listeners. RecordOf
 * and ValueOf call each other down the tree and share one `ok` flag; once it turns false the loops
 * stop and the whole push is dropped, so no listener sees half a record.
 */
#include "zimo/services/web_page_push.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <climits>

#include "platform/corekit/mv_data.h"
#include "platform/services/push_notify_evt.h"
#include "zimo/core/extension_registry.h"
#include "zimo/core/host_log.h"
#include "zimo/services/push_body_reader.h"

namespace zimo {

namespace {

// Nesting deeper than this is no notice of the servers.
constexpr int kMaxDepth = 16;

MVValue ValueOf(const QJsonValue& v, int depth, bool* ok);

ComPtr<IMVData> RecordOf(const QJsonObject& o, int depth, bool* ok) {
  ComPtr<IMVData> rec = Util::Data::CreateMVData();
  for (auto it = o.begin(); it != o.end() && *ok; ++it) {
    MVValue value = ValueOf(it.value(), depth + 1, ok);
    // A JSON null packs to no value, so its key is missing from the record.
    if (*ok && value.type != MVT_NONE) rec->SetValue(it.key().toStdU16String(), std::move(value));
  }
  return rec;
}

MVValue ValueOf(const QJsonValue& v, int depth, bool* ok) {
  // The outer object is at depth 0 and its members at 1, so a value at depth 16 still reads and
  // one at 17 fails the push.
  if (depth > kMaxDepth) {
    *ok = false;
    return {};
  }
  switch (v.type()) {
    case QJsonValue::String:
      return mv::Pack(v.toString().toStdU16String());
    case QJsonValue::Bool:
      return mv::Pack(static_cast<BOOL>(v.toBool()));
    case QJsonValue::Double: {
      const double d = v.toDouble();
      // The range is tested before the cast, since casting a double that does not fit is
      // undefined. 7 becomes a DWORD and -3 an INT, while 4294967296 and 1.5 go on as text; 17
      // digits keep a double exact.
      if (d >= 0 && d <= UINT_MAX && d == static_cast<double>(static_cast<DWORD>(d)))
        return mv::Pack(static_cast<DWORD>(d));
      if (d < 0 && d >= INT_MIN && d == static_cast<double>(static_cast<INT>(d))) return mv::Pack(static_cast<INT>(d));
      return mv::Pack(QString::number(d, 'g', 17).toStdU16String());
    }
    case QJsonValue::Object:
      return mv::Pack(RecordOf(v.toObject(), depth, ok));
    case QJsonValue::Array: {
      ComPtr<IMVArray> list = Util::Data::CreateMVArray();
      for (const QJsonValue& e : v.toArray()) {
        MVValue value = ValueOf(e, depth + 1, ok);
        if (!*ok) break;
        // Nulls are skipped here too, so [1, null, 2] becomes a list of two.
        if (value.type != MVT_NONE) list->AppendValue(std::move(value));
      }
      return mv::Pack(list);
    }
    default:
      return {};
  }
}

}  // namespace

void OnWebPagePush(ExtensionRegistry* listeners, const cs::Frame& push) {
  PushBodyReader in(push.body);
  std::u16string text;
  QJsonParseError error{};
  QJsonDocument doc;
  if (in.ReadText16(&text) && in.AtEnd())
    doc = QJsonDocument::fromJson(QString::fromStdU16String(text).toUtf8(), &error);
  // When the text could not be read, `error` still says NoError; the empty document, being no
  // object, is what fails the push.
  bool ok = error.error == QJsonParseError::NoError && doc.isObject();
  ComPtr<IMVData> record = ok ? RecordOf(doc.object(), 0, &ok) : nullptr;
  if (!ok) {
    HostLog("push", "a web-page push that does not read is dropped");
    return;
  }
  if (!listeners) return;
  listeners->Fire<ISkribPushNotifyEvt>([&](ISkribPushNotifyEvt* sink) { sink->OnServerPush(record.get()); });
}

}  // namespace zimo

/*
 * Turns the text of one JSON object into a catalogue entry, and a tap on that entry into a store
 * page and a click report. The typed readers decide whether a value is acceptable, and
 * CreateIconFromJSON gives out an entry only when all of them agree. CallIcon takes the store host
 * from the kept ServerIconAD, tests it with isPlainHost and builds the address from the
 * percent-encoded bundle id, so a '&' or '#' in the id stays part of the id.
 */
#include "promo/IconAd.h"

#include <cctype>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlOpener.h"
#include "promo/ServerIconAD.h"
#include "platform/core/Persistent.h"

namespace cr {

namespace {

using json = nlohmann::json;

// Each reader leaves the field alone for a missing or null key and fails on a
// value of another type.
bool readInt(const json& o, const char* key, int& out) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return true;
  // Unsigned values are tested first, as the library also counts them as integers:
  // 18446744073709551615 read as a signed 64-bit number would become -1 and pass the range test
  // below.
  if (it->is_number_unsigned()) {
    auto v = it->get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(v);
    return true;
  }
  // A number written with a fraction, such as 3.0, is not an integer here and fails the entry.
  if (!it->is_number_integer()) return false;
  auto v = it->get<std::int64_t>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(v);
  return true;
}

bool readString(const json& o, const char* key, std::string& out) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

bool readBool(const json& o, const char* key, bool& out) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return true;
  if (!it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

}  // namespace

std::shared_ptr<IconAd> IconAd::CreateIconFromJSON(const std::string& jsonString) {
  json o = json::parse(jsonString, nullptr, /*allow_exceptions=*/false);
  if (!o.is_object()) return nullptr;  // also a parse error (discarded value)
  auto ad = std::make_shared<IconAd>();
  // The chain stops at the first value of a wrong type; the half-filled entry is then dropped, not
  // returned.
  bool ok = readInt(o, "id", ad->id) && readString(o, "bundle_id", ad->bundle_id) &&
            readString(o, "image_url", ad->image_url) && readBool(o, "active", ad->active) &&
            readString(o, "image_link", ad->image_link) && readString(o, "hit_link", ad->hit_link);
  return ok ? ad : nullptr;
}

std::string percentEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Bytes are taken as unsigned because isalnum is undefined for negative values and the shift
  // below must give an index from 0 to 15. Text is encoded byte by byte: '/' (0x2F) becomes %2F,
  // and a two-byte UTF-8 letter becomes two escapes.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

bool isPlainHost(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  size_t colon = host.find(':');
  // With no colon the position is npos and the whole text is the name.
  std::string name = host.substr(0, colon);
  if (name.empty() || name.front() == '.' || name.front() == '-' || name.back() == '.') return false;
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '.' && c != '-') return false;
  if (colon == std::string::npos) return true;
  // Everything after the first colon, so "a:1:2" gives "1:2" and fails the digit test. At most
  // five digits also keeps stoi within int; 0 and 70000 fall to the range test.
  std::string port = host.substr(colon + 1);
  if (port.empty() || port.size() > 5) return false;
  for (unsigned char c : port)
    if (!std::isdigit(c)) return false;
  return std::stoi(port) > 0 && std::stoi(port) <= 65535;
}

std::string IconAd::storePageUrl(const std::string& storeHost) const {
  return "https://" + storeHost + "/store/apps/details?id=" + percentEncode(bundle_id);
}

void IconAd::CallIcon(Engine& e) const {
  ServerIconAD* catalogue = keptInstance<ServerIconAD>(e);
  if (!catalogue) return;
  // A bad host costs only the store page; the click report below does not depend on it.
  if (isPlainHost(catalogue->storeHost)) {
    e.openUrl(storePageUrl(catalogue->storeHost));
  } else {
    e.log().error("ServerIconAD: storeHost is not a plain host name; store page not opened");
  }
  // Only http(s) click-tracking addresses from the catalogue are requested.
  if (net::isHttpUrl(hit_link)) e.http().fireAndForget(hit_link);
}

}  // namespace cr

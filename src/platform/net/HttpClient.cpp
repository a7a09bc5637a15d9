/*
 * Decides from the text of an address alone whether it is http or https, which host it names and
 * whether it may be fetched; nothing is resolved or connected. mayFetchOverHttp() and urlHost()
 * both start with isHttpUrl(), so the cutting after it can count on a scheme, "//" and a non-empty
 * authority. No state is kept between calls.
 */
#include "platform/net/HttpClient.h"

#include <algorithm>
#include <cctype>

namespace cr::net {

bool isHttpUrl(std::string_view url) {
  std::size_t colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme;
  for (char c : url.substr(0, colon)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") return false;
  std::string_view rest = url.substr(colon + 1);
  if (rest.substr(0, 2) != "//") return false;
  rest.remove_prefix(2);
  const std::size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  // What stands before the last '@' is user info, not the host: the authority "localhost@other"
  // names other.
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (authority.empty() || authority[0] == ':') return false;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;  // controls and blanks never belong in an address
  }
  return true;
}

std::string urlHost(std::string_view url) {
  if (!isHttpUrl(url)) return {};
  std::string_view rest = url.substr(url.find("//") + 2);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  if (!host.empty() && host[0] == '[') {
    // A bracketed host has colons of its own, so it is cut after ']' and not at the first ':':
    // "[::1]:8080" gives "[::1]".
    host = host.substr(0, host.find(']') == std::string_view::npos ? host.size() : host.find(']') + 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  std::string out;
  for (char c : host) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool isLoopbackHost(std::string_view host) {
  if (host == "localhost" || host == "[::1]") return true;
  // 127.x.y.z: four numbers, the first 127.
  if (host.substr(0, 4) != "127.") return false;
  int parts = 0;
  std::size_t start = 0;
  while (start <= host.size()) {
    const std::size_t dot = std::min(host.find('.', start), host.size());
    const std::string_view part = host.substr(start, dot - start);
    if (part.empty() || part.size() > 3) return false;
    int value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value > 255) return false;
    ++parts;
    start = dot + 1;
  }
  return parts == 4;
}

bool mayFetchOverHttp(std::string_view url, std::string_view plainHttpHost) {
  if (!isHttpUrl(url)) return false;
  std::string scheme;
  for (char c : url.substr(0, url.find(':'))) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme == "https") return true;
  const std::string host = urlHost(url);
  // `host` is lower case and has lost its port, so every port of "localhost" matches; a
  // plainHttpHost written with a port or capitals matches nothing, as isLoopbackHost() turns it
  // down.
  return !plainHttpHost.empty() && isLoopbackHost(plainHttpHost) && host == plainHttpHost;
}

}  // namespace cr::net

/*
 * Checks an address by plain string tests in turn: scheme, slashes, host, then each character;
 * port and path are not parsed.
 */
#include "platform/net/HttpClient.h"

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
  // The host starts after the last @, so me@:80 leaves :80, which names no host and is refused.
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (authority.empty() || authority[0] == ':') return false;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;  // controls and blanks never belong in an address
  }
  return true;
}

}  // namespace cr::net

/*
 * Judges an address by its text alone: length and control characters first, then the scheme, then
 * the host.
 */
#include "platform/net/UrlOpener.h"

#include <cctype>

#include "platform/net/HttpClient.h"

namespace cr::net {

bool isOpenableUrl(std::string_view url) {
  if (url.empty() || url.size() > 8192) return false;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    // The unsigned cast keeps bytes from 0x80 up, as in UTF-8 text, from comparing as negative and
    // being refused.
    if (u < 0x20 || u == 0x7f) return false;
  }
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme;
  for (char c : url.substr(0, colon)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme == "market") return url.size() > colon + 1;
  if (scheme != "http" && scheme != "https") return false;
  // Blanks are allowed here (the opener gets the address as one argument);
  // the host must still be there.
  const std::string_view rest = url.substr(colon + 1);
  if (rest.substr(0, 2) != "//") return false;
  // Without a '/', '?' or '#', npos - 2 is still a huge count, which substr clamps to the end.
  const std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
  const std::size_t at = authority.rfind('@');
  const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
  return !host.empty() && host[0] != ':';
}

}  // namespace cr::net

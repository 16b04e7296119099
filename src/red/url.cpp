/*
 * Hands URL text to libcurl's parser to resolve references and extract hosts, with a fresh handle
 * per call that is freed on every return path.
 */
#include "red/http.h"

#include <curl/curl.h>

namespace red {

namespace {

struct Url {
  CURLU* h = curl_url();
  ~Url() { curl_url_cleanup(h); }
  bool poner(std::string_view texto) { return h && curl_url_set(h, CURLUPART_URL, std::string(texto).c_str(), 0) == CURLUE_OK; }
  std::optional<std::string> parte(CURLUPart que) const {
    char* p = nullptr;
    if (curl_url_get(h, que, &p, 0) != CURLUE_OK || !p) return std::nullopt;
    std::string r = p;
    curl_free(p);
    return r;
  }
};

}  // namespace

std::optional<std::string> resolver_url(std::string_view base, std::string_view referencia) {
  // A reference that parses alone comes back exactly as given, without libcurl rewriting it.
  if (Url sola; !referencia.empty() && sola.poner(referencia)) return std::string(referencia);  // absolute
  Url u;
  if (!u.poner(base)) return std::nullopt;
  // Setting a second URL on the same handle resolves it against the base already held there.
  if (!referencia.empty() && !u.poner(referencia)) return std::nullopt;
  return u.parte(CURLUPART_URL);
}

std::optional<std::string> anfitrion_url(std::string_view url) {
  Url u;
  if (!u.poner(url)) return std::nullopt;
  auto host = u.parte(CURLUPART_HOST);
  // An IPv6 host loses its brackets: "[::1]" becomes "::1".
  if (host && host->size() >= 2 && host->front() == '[' && host->back() == ']') *host = host->substr(1, host->size() - 2);
  if (host && host->empty()) return std::nullopt;
  return host;
}

}  // namespace red

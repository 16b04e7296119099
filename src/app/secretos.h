// Secrets kept in the settings file (the remembered password, TV pairing keys) are stored
// only in this protected form: the platform's per-user protection, then standard Base64.
#pragma once

#include <string>
#include <string_view>

namespace app {

// Protects (cifrar) or unprotects bytes; empty on empty input or any failure.
std::string dpapi(std::string_view datos, bool cifrar);

// The stored form of `txt`; empty for an empty text or when protection fails.
std::string cifrar_txt(std::string_view txt);
// The protected text; empty on any failure (bad Base64, foreign or damaged value, bytes that
// are not UTF-8). Never the stored form itself.
std::string descifrar_txt(std::string_view b64);

}  // namespace app

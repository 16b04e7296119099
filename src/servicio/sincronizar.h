// The back end's profile-sync function: one POST of a JSON body, its answer read as JSON
// whatever the HTTP status (a refusal comes with its reason). Time-outs of 5 s to connect and
// 15 s of silence; answers above TOPE_SYNC are refused unread. Blocks: background threads only.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace servicio {

inline constexpr std::uint64_t TOPE_SYNC = 8ull << 20;

// "/functions/v1/sincronizar" under the back end's address (the setting app::BACKEND).
std::string URL_SYNC();

// Throws red::ErrorRed when nothing comes back, nlohmann's parse_error for an answer that is
// not JSON.
nlohmann::ordered_json sincronizar(const std::string& url, const nlohmann::ordered_json& cuerpo,
                                   const std::string& bundle = {});

}  // namespace servicio

// The CastMessage record of the Google Cast channel (CASTV2), written and read by hand: a
// subset of protobuf with one-byte tags, varints (wire type 0) and length-delimited fields
// (wire type 2). The writer always sends protocol version 0, source, destination, namespace,
// payload type 0 and a JSON text payload (pure ASCII, members in insertion order, ", " and
// ": " between them), behind a 4-byte big-endian length. The reader takes the last source,
// destination, namespace and text payload it finds; a payload that is not UTF-8 JSON reads
// as an empty object; a field of another wire type ends the reading there. Every varint is
// bounded: one that runs past the end of the message, or past 64 bits, is refused.
//
// All functions are pure and safe from any thread.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cast_casa {

inline constexpr std::string_view NS_CONN = "urn:x-cast:com.google.cast.tp.connection";
inline constexpr std::string_view NS_HB = "urn:x-cast:com.google.cast.tp.heartbeat";
inline constexpr std::string_view NS_REC = "urn:x-cast:com.google.cast.receiver";
inline constexpr std::string_view NS_MEDIA = "urn:x-cast:com.google.cast.media";

// Longest message a peer may announce; a longer frame ends the session.
inline constexpr std::uint32_t MAX_MENSAJE_CAST = 64u << 10;

class ErrorMensajeCast : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct MensajeCast {
  std::string origen;
  std::string destino;
  std::string ns;
  nlohmann::ordered_json carga;  // any JSON value; an empty object when there is none
};

std::string entero_varint(std::uint64_t n);
// Tag (campo × 8 + 2, `campo` below 16), varint of the byte length, the bytes.
std::string cadena_proto(int campo, std::string_view s);

// The whole frame: length prefix and message.
std::string mensaje_cast(std::string_view origen, std::string_view destino, std::string_view ns,
                         const nlohmann::ordered_json& carga);

// One message without its length prefix. Throws ErrorMensajeCast for a cut or overlong varint.
MensajeCast leer_mensaje_cast(std::string_view m);

// Takes every whole frame off the front of `bufer` and returns their messages; a partial frame
// stays. Throws ErrorMensajeCast for an announced length above MAX_MENSAJE_CAST.
std::vector<std::string> cortar_tramas(std::string& bufer);

}  // namespace cast_casa

// "From the start": when to offer restarting a film or episode, and the resume texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace retomar_logica {

inline constexpr int64_t UMBRAL_MS = 60000;
inline constexpr int64_t PILDORA_MS = 10000;
inline constexpr std::string_view TXT_PILDORA = "↺ Ver desde el inicio";
inline constexpr std::string_view TXT_BOTON = "Desde el inicio";
inline constexpr std::string_view TXT_AVISO = "Desde el inicio";
inline constexpr std::string_view TXT_OPCION = "Ver desde el inicio";
inline constexpr std::string_view TXT_QUITAR = "Quitar de seguir viendo";

bool mostrar_desde_inicio(int64_t pos_inicial_ms, bool retomado, int64_t t_ms);
bool boton_en_controles(int64_t pos_ms);
// "m:ss", or "h:mm:ss" from one hour on.
std::string hora(int64_t ms);
std::string texto_seguir(int64_t pos_ms);
// Season and episode are written as given: numbers in decimal, texts unchanged.
std::string texto_continuar(std::string_view temporada, std::string_view num, int64_t pos_ms);
std::string texto_continuar(int64_t temporada, int64_t num, int64_t pos_ms);
std::string texto_ep_desde_inicio(std::string_view temporada, std::string_view num);
std::string texto_ep_desde_inicio(int64_t temporada, int64_t num);

}  // namespace retomar_logica

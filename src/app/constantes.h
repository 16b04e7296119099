// Identity, palette and the fixed tables every screen shares.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace app {

inline constexpr std::string_view NOMBRE_APP = "Kuvo TV";
// Set by the build in one file of its own (version.cpp), so that a copy of the program with
// another version differs from this one in that file alone.
extern const std::string_view VERSION_APP;
inline constexpr std::string_view APP_ID = "Kuvo.TV.2";
inline constexpr std::string_view ESLOGAN = "Tus canales, tus partidos, tu pantalla";

using Tabla = std::map<std::string, std::string, std::less<>>;

// Palette: colour name to "#RRGGBB". The theme rewrites it; UI thread only.
extern Tabla C;
// The palette as it stands before any theme is applied.
const Tabla& paleta_inicial();

inline constexpr std::array<std::pair<std::string_view, std::string_view>, 9> ASPECTOS = {{
    {"auto", "Auto"},
    {"16:9", "16:9"},
    {"4:3", "4:3"},
    {"21:9", "21:9"},
    {"1:1", "1:1"},
    {"stretch", "Estirar"},
    {"zoom", "Zoom"},
    {"zoom115", "Zoom +"},
    {"zoom133", "Zoom ++"},
}};
extern const std::map<std::string_view, std::string_view> ASPECTOS_TXT;

inline constexpr std::array<std::string_view, 3> UAS = {
    "VLC/3.0.20 LibVLC/3.0.20",
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 "
    "Safari/537.36",
    "okhttp/4.9.0",
};

inline constexpr int SPLASH_MS = 2200;

// Watch-dog times of playback, in seconds.
inline constexpr int SENAL_SEG = 7;
inline constexpr int CONGELADO_SEG = 8;
inline constexpr int SIN_DATOS_SEG = 8;
inline constexpr int IMAGEN_QUIETA_SEG = 8;
inline constexpr int SIN_NADA_SEG = 10;
inline constexpr int VLC_ESPERA_MAX = 15;
inline constexpr int RECUPERADO_SEG = 20;

// Default Xtream server, handed to the back end's per-user lookup, and the base address of
// the vendor back end's functions. Both are settings: the settings store (or a test) sets
// them before the first request. The defaults are hosts that never resolve, so that
// credentials never go to a server nobody chose. Written on the UI thread while no request
// runs (the window's construction, the tests' fixtures); workers only read them afterwards.
extern std::string SERVIDOR;
inline constexpr std::string_view SERVIDOR_DEFECTO = "http://servidor.kuvotv.invalid:8080";
extern std::string BACKEND;
inline constexpr std::string_view BACKEND_DEFECTO = "https://backend.kuvotv.invalid";

inline constexpr std::string_view OK_VERDE = "#4CC38A";
inline constexpr std::string_view SIN_ESCUDO = "\U0001F6E1";

}  // namespace app

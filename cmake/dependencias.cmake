# Every outside library as an imported target; all come from Debian packages.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(TCL REQUIRED)
find_package(X11 REQUIRED)
find_package(LibXml2 REQUIRED)  # HTML tokenizer of the listings page

add_library(dep_tcltk INTERFACE)
target_include_directories(dep_tcltk SYSTEM INTERFACE ${TCL_INCLUDE_PATH} ${TK_INCLUDE_PATH})
target_link_libraries(dep_tcltk INTERFACE ${TK_LIBRARY} ${TCL_LIBRARY} X11::X11)

pkg_check_modules(VLC REQUIRED IMPORTED_TARGET libvlc)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
# The program opens libcurl on its first call (src/red/curl_diferido.cpp): its code takes the
# headers alone.
add_library(dep_curl_cabeceras INTERFACE)
target_include_directories(dep_curl_cabeceras SYSTEM INTERFACE ${CURL_INCLUDE_DIRS})
target_compile_options(dep_curl_cabeceras INTERFACE ${CURL_CFLAGS_OTHER})
pkg_check_modules(OPENSSL REQUIRED IMPORTED_TARGET openssl)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(SIMDJSON REQUIRED IMPORTED_TARGET simdjson)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(VIPS REQUIRED IMPORTED_TARGET vips-cpp)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo cairo-ft freetype2 fontconfig)
pkg_check_modules(XEXT REQUIRED IMPORTED_TARGET xext xrandr xscrnsaver)
pkg_check_modules(CANBERRA REQUIRED IMPORTED_TARGET libcanberra)
pkg_check_modules(SECRET REQUIRED IMPORTED_TARGET libsecret-1)
# libsecret, GIO and libcanberra are opened on their first use (plataforma/biblioteca_diferida.h):
# the code takes their headers alone.
add_library(dep_glib_cabeceras INTERFACE)
target_include_directories(dep_glib_cabeceras SYSTEM INTERFACE ${SECRET_INCLUDE_DIRS} ${CANBERRA_INCLUDE_DIRS})
target_compile_options(dep_glib_cabeceras INTERFACE ${SECRET_CFLAGS_OTHER} ${CANBERRA_CFLAGS_OTHER})
# The tests' stand-ins for desktop services on a session bus are written with GIO.
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
find_package(nlohmann_json 3 REQUIRED)
find_package(Boost 1.74 REQUIRED)

# Debian's cpp-httplib is a compiled library built with OpenSSL, zlib and brotli.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(dep_httplib INTERFACE)
target_link_libraries(dep_httplib INTERFACE PkgConfig::HTTPLIB PkgConfig::OPENSSL PkgConfig::ZLIB Threads::Threads)

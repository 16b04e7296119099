# Copies the theme display fonts from Debian's font packages into the program folder's
# assets/fuentes, with each package's licence. A missing package leaves its font out: the
# theme then keeps the ordinary fonts.
#   cmake -DDESTINO=<folder> -P copiar_fuentes.cmake
set(fuentes
  "fonts-fantasma|/usr/share/fonts/opentype/fantasma/Fantasma-Bold.otf|Fantasma-Bold.otf"
  "fonts-b612|/usr/share/fonts/opentype/b612/B612Mono-Regular.otf|B612Mono-Regular.otf"
  "fonts-klaudia-berenika|/usr/share/fonts/truetype/klaudia-berenika/Klaudia-Bold.ttf|Klaudia-Bold.ttf"
  "fonts-courier-prime|/usr/share/fonts/opentype/courier-prime/Courier Prime Bold.otf|CourierPrime-Bold.otf"
  "fonts-comfortaa|/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf|Comfortaa-Bold.ttf"
  "fonts-ferrite-core|/usr/share/fonts/opentype/ferrite-core/FerriteCoreDX-Medium.otf|FerriteCoreDX-Medium.otf"
  "fonts-bebas-neue|/usr/share/fonts/opentype/bebas-neue/BebasNeue-Regular.otf|BebasNeue-Regular.otf")
file(MAKE_DIRECTORY "${DESTINO}/licencias")
foreach(f IN LISTS fuentes)
  string(REPLACE "|" ";" partes "${f}")
  list(GET partes 0 paquete)
  list(GET partes 1 origen)
  list(GET partes 2 nombre)
  if(EXISTS "${origen}")
    file(COPY_FILE "${origen}" "${DESTINO}/${nombre}" ONLY_IF_DIFFERENT)
    if(EXISTS "/usr/share/doc/${paquete}/copyright")
      file(COPY_FILE "/usr/share/doc/${paquete}/copyright" "${DESTINO}/licencias/${paquete}.txt" ONLY_IF_DIFFERENT)
    endif()
  else()
    message(STATUS "Falta ${origen} (paquete ${paquete}): el tema usará las fuentes comunes")
  endif()
endforeach()

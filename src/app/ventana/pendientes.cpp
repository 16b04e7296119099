#include "app/ventana/pendientes.h"

#include "app/carpetas.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/trabajos.h"
#include "app/ventana/app.h"
#include "app/ventana/cache_escudos.h"
#include "app/ventana/cierre.h"
#include "app/ventana/monitores.h"
#include "catalogo/ventana/memoria.h"
#include "catalogo/ventana/navegacion.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/vlc.h"
#include "ui/esqueleto.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>

// The home on the demo in the real main window, as a new user meets it: a child profile sees
// the day's matches that the account can play, as the main profile does.
#include "con_demo.h"

#include "catalogo/ventana/memoria.h"
#include "gui/inicio_por_dentro.h"
#include "inicio/ventana/inicio.h"
#include "perfiles/perfiles.h"
#include "perfiles/ventana/perfiles.h"

#include <string>

using nucleo::bombear_hasta;

namespace {

class InicioDemo : public con_demo::ConDemo {
 protected:
  InicioPorDentro por_dentro() { return InicioPorDentro(*a->inicio()); }
  // The home's match rows once its data worker has answered for the profile in use.
  std::size_t partidos() {
    EXPECT_TRUE(bombear_hasta([&] {
      auto p = por_dentro();
      return a->navegacion()->seccion() == Seccion::inicio && p.tarjetas && !p.tarjetas->empty() && p.estado_hero == inicio::EstadoHero::partido;
    }, 60000)) << "hero: " << static_cast<int>(por_dentro().estado_hero);
    auto p = por_dentro();
    return p.tarjetas ? p.tarjetas->size() : 0;
  }
};

TEST_F(InicioDemo, UnPerfilInfantilVeLosPartidosConSenal) {
  ASSERT_GT(partidos(), 0u);
  // The household's switch off: entering the child profile downloads the lists again under
  // its filter.
  a->cfg()->set("parental", false);
  auto [lista, error] = perfiles::agregar(a->perfiles()->lista_perfiles(), "Nico", true);
  ASSERT_FALSE(error) << *error;
  a->cfg()->set("perfiles", perfiles::a_json(lista));
  const std::string nico = lista.back().id;
  a->perfiles()->cambiar_perfil(nico);
  ASSERT_TRUE(bombear_hasta([&] { return a->perfiles()->perfil_id() == nico; }));
  EXPECT_GT(partidos(), 0u) << "the child profile's home has match rows";
}

}  // namespace

// The live lists on the demo in the real main window, as a new user reads them: the number of
// channels is one number wherever it is told (the categories' "Todos los canales", the list's
// header, the "Listas al día" notice), with one channel's signals grouped as the list shows them.
#include "con_demo.h"

#include "perfiles/ventana/recordatorios.h"
#include "ui/lista.h"
#include "ui/pagina_browse.h"

#include <string>

using nucleo::bombear_hasta;

namespace {

class ListasDemo : public con_demo::ConDemo {
 protected:
  // The count drawn beside "Todos los canales" in the category column, or "".
  std::string cuenta_todos() {
    const std::string cv = a->esqueleto()->browse().lista_cat()->cv();
    std::string anterior;
    for (const auto& i : tk::llamar({cv, "find", "all"}).elementos()) {
      if (tk::llamar({cv, "type", i}).str() != "text") continue;
      const std::string t = tk::llamar({cv, "itemcget", i, "-text"}).str();
      if (t == "Todos los canales") return anterior;
      anterior = t;
    }
    return {};
  }
  std::string cabecera() { return tk::llamar({a->esqueleto()->browse().lbl_items_n(), "cget", "-text"}).str(); }
};

TEST_F(ListasDemo, LosCanalesSeCuentanIgualEnTodasPartes) {
  ASSERT_TRUE(bombear_hasta([&] {
    if (a->navegacion()->seccion() != Seccion::vivo) a->navegacion()->ir(Seccion::vivo);
    tk::actualizar();
    return !a->navegacion()->lista_mostrada().entradas.empty() && !cuenta_todos().empty() &&
           a->navegacion()->lista_mostrada().titulo == "Todos";
  }, 60000)) << cuenta_todos() << " / " << cabecera();
  const std::string n = cabecera();
  EXPECT_EQ(cuenta_todos(), n) << "the list of all channels says " << n;
  EXPECT_EQ(std::to_string(a->navegacion()->lista_mostrada().entradas.size()), n);

  // The reload's notice counts them the same.
  Recordatorios& rec = *a->recordatorios();
  a->sesion()->recargar();
  ASSERT_TRUE(bombear_hasta([&] { return !rec.toasts().empty(); }, 60000)) << estado();
  const std::string sub = tk::llamar({rec.toasts().back() + ".c.f.tx.s", "cget", "-text"}).str();
  EXPECT_TRUE(sub.starts_with(n + " canales")) << sub << " / " << n;
}

}  // namespace

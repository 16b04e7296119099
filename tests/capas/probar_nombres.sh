#!/bin/sh
# The private-name check against small trees: a sound class passes, and each name out of the
# rule fails. Usage: probar_nombres.sh <comprobar_nombres.sh>
set -u
comprobar=$1
. "$(dirname "$0")/casos.sh"

# arbol <name> <member lines>: a class whose private part holds the lines given, beside a sound
# struct and a sound class.
arbol() {
  d=$tmp/$1
  mkdir -p "$d/src/ui"
  cat >"$d/src/ui/sana.h" <<'CLASE'
#pragma once
struct Punto { int x, y; };  // a struct's fields are public
class Sana final : public Base {
 public:
  explicit Sana(int ancho);
  ~Sana();
  Sana& operator=(const Sana&) = delete;
  void pintar(const std::string& que = {}, std::function<void(int)> listo = {}) { (void)que; }
  int x;

 private:
  static constexpr int ANCHO = 12;
  void _medir(int a = 0, const std::vector<std::string>& tags = {}) const;
  bool _hay() const { return ancho_ > 0; }
  void dibujar() override;
  struct Fila { int h = 0; };
  enum class Modo { uno, dos };
  std::map<std::string, std::function<void()>> acciones_;
  int ancho_ = 0, alto_{0};
  const std::string texto_ = "no_es_un_campo; int x;";  // int comentario;
CLASE
  printf '%s\n};\n' "$2" >>"$d/src/ui/sana.h"
  echo "$d"
}

espera 0 "una clase sana" "$(arbol sana '')"
espera 1 "un campo que empieza por _" "$(arbol campo_delante '  int _ancho2 = 0;')"
espera 1 "un campo sin _" "$(arbol campo_desnudo '  std::shared_ptr<ui::BarraScroll> barra;')"
espera 1 "el segundo campo de una linea sin _" "$(arbol campo_segundo '  double lo_ = 0.0, hi = 1.0;')"
espera 1 "un metodo privado sin _" "$(arbol metodo_desnudo '  void medir2(int a);')"
espera 1 "un metodo privado con _ detras" "$(arbol metodo_detras '  int medir2_() const { return 1; }')"
espera 1 "un metodo estatico privado sin _" "$(arbol metodo_estatico '  static int medir2(int a);')"
espera 1 "un campo privado de una letra" "$(arbol campo_letra '  int x_ = 0;')"
espera 1 "un metodo privado de una letra" "$(arbol metodo_letra '  int _c() const;')"

d=$(arbol reservado '')
printf 'namespace d {\nconst int& _CLAVES();\n}\n' >"$d/src/ui/tabla.h"
espera 1 "una funcion con un nombre reservado" "$d"
d=$(arbol doble_raya '')
printf 'inline constexpr int mi__tope = 1;\n' >"$d/src/ui/tabla.h"
espera 1 "un nombre con dos rayas seguidas" "$d"
d=$(arbol del_sistema '')
printf 'inline long pagina() { return sysconf(_SC_PAGESIZE) + __builtin_expect(1, 1); }\n_XDisplay* d = nullptr;\n' >"$d/src/ui/tabla.h"
espera 0 "los nombres que declaran el compilador, la biblioteca de C y Xlib" "$d"

d=$(arbol en_cpp '')
printf 'namespace {\nclass Suelta {\n  int n;\n};\n}  // namespace\n' >"$d/src/ui/suelta.cpp"
espera 1 "un campo de una clase de un .cpp" "$d"

exit $((fallos > 0))

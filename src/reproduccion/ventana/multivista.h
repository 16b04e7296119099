// The multiview: 2 to 4 live channels at once in a borderless window laid over the main
// window, one account connection per channel, one cell heard. Opening checks the stored
// account data, reads the account again, stops the program's own streams and waits, as a
// bring-back from the TV does, until the provider has let their connections go; then the
// cells are built, each with a libVLC player of its own bound to its own frame and released
// exactly once through the playback engine's worker. A cell that cannot play says so on its
// own name line and never stops the others. UI thread.
#pragma once

#include "catalogo/item.h"
#include "tk/tk.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class App;

namespace vlc {
class Jugador;
}

class Multivista {
 public:
  using ItemPtr = std::shared_ptr<const ItemCatalogo>;

  explicit Multivista(App& app);
  ~Multivista();
  Multivista(const Multivista&) = delete;
  Multivista& operator=(const Multivista&) = delete;

  void multivista(ItemPtr primero = nullptr);

  // The cells' operations.
  void pintar();
  void poner(int i, ItemPtr it);
  void quitar(int i);
  void elegir_canal(int i);
  void menu(int i, const tk::Evento& e);
  void clic(int i, const tk::Evento& e);
  void grande(int i);
  void liberar();
  void cerrar();

  // What the window shows, for its tests: "" when no multiview is open.
  std::string ventana() const;
  int n() const;
  ItemPtr canal(int i) const;
  bool con_jugador(int i) const;
  int audio() const;
  std::string video(int i) const;
  std::string nom(int i) const;

 private:
  struct Celda {
    ItemPtr it;
    std::shared_ptr<vlc::Jugador> mp;
    std::string marco, video, nom;
    int gen = 0;         // the opening whose first picture is awaited
    bool imagen = false;  // that opening showed a picture
    bool fallo = false;   // that opening showed none in time
  };
  struct Vista;
  void _verificar(ItemPtr primero);
  void _abrir(ItemPtr primero);
  void _construir(const std::shared_ptr<Vista>& v, ItemPtr primero, int64_t maximo);
  void _mirar(const std::weak_ptr<Vista>& v, int i, int gen, int n);
  void _al_primer_cuadro(const std::shared_ptr<Vista>& v, int i, int gen);
  bool _abierta() const;
  // The keyboard back to the window `v` after its cell's menu, unless another window of the
  // program holds it.
  void _recobrar_teclado(const std::weak_ptr<Vista>& v);
  // Closes the window `v` once its cells' players have stopped.
  void _soltar_vista(std::shared_ptr<Vista> v);

  App& app_;
  std::shared_ptr<Vista> vista_;  // the window open now, or none
  bool multi_verificado_ = false;
  int serie_ = 0;
  std::shared_ptr<int> vida_ = std::make_shared<int>(0);
};

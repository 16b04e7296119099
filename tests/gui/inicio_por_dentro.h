// The home page's state as the window tests see it: its canvas and items, its rows and cards,
// hero, keyboard focus, clocks and scroll, to read and to set where a test stands for a moment
// of the page. Made afresh wherever it is used; it holds references into the page.
#pragma once

#include "inicio/ventana/inicio.h"

#include <string>
#include <utility>
#include <vector>

struct InicioPorDentro {
  explicit InicioPorDentro(Inicio& i)
      : pagina(i), m(i.margen_), hero_h(i.hero_h_), gap(i.gap_), hero_base(i.hero_base_), tam(i.tam_), cv(i.lienzo_), W(i.ancho_lienzo_),
        activo(i.activo_), gen(i.gen_), job_marc(i.job_marcadores_), job_pulso(i.job_pulso_), tarjetas(i.tarjetas_), hero(i.hero_),
        corridas(i.corridas_), h(i.items_hero_), estado_hero(i.estado_hero_), h_idx(i.indice_hero_), h_img(i.foto_fondo_hero_), h_img_pedida(i.fondo_pedido_),
        total(i.total_),
        filas(i.filas_), kb(i.con_teclado_), foco(i.foco_), _aro(i.aro_), sy_meta(i.meta_scroll_), _ult_p(i.ultimo_puntero_pantalla_),
        sy_job(i.job_scroll_), _part(i.particulas_), job_part(i.job_particulas_), _hover_c(i.tarjeta_bajo_puntero_), repintados(i.repintados_) {}

  Inicio& pagina;
  decltype(Inicio::margen_)& m;
  decltype(Inicio::hero_h_)& hero_h;
  decltype(Inicio::gap_)& gap;
  decltype(Inicio::hero_base_)& hero_base;
  decltype(Inicio::tam_)& tam;
  decltype(Inicio::lienzo_)& cv;
  decltype(Inicio::ancho_lienzo_)& W;
  decltype(Inicio::activo_)& activo;
  decltype(Inicio::gen_)& gen;
  decltype(Inicio::job_marcadores_)& job_marc;
  decltype(Inicio::job_pulso_)& job_pulso;
  decltype(Inicio::tarjetas_)& tarjetas;
  decltype(Inicio::hero_)& hero;
  decltype(Inicio::corridas_)& corridas;
  decltype(Inicio::items_hero_)& h;
  decltype(Inicio::estado_hero_)& estado_hero;
  decltype(Inicio::indice_hero_)& h_idx;
  decltype(Inicio::foto_fondo_hero_)& h_img;
  decltype(Inicio::fondo_pedido_)& h_img_pedida;
  decltype(Inicio::total_)& total;
  decltype(Inicio::filas_)& filas;
  decltype(Inicio::con_teclado_)& kb;
  decltype(Inicio::foco_)& foco;
  decltype(Inicio::aro_)& _aro;
  decltype(Inicio::meta_scroll_)& sy_meta;
  decltype(Inicio::ultimo_puntero_pantalla_)& _ult_p;
  decltype(Inicio::job_scroll_)& sy_job;
  decltype(Inicio::particulas_)& _part;
  decltype(Inicio::job_particulas_)& job_part;
  decltype(Inicio::tarjeta_bajo_puntero_)& _hover_c;
  decltype(Inicio::repintados_)& repintados;

  // What a match card shows of a match.
  inicio::Vista vista(const inicio::EntradaPartido& t) const { return pagina._vista(t); }

  // The page's own steps, run where a test stands for the moment that runs them.
  void layout() { pagina._layout(); }
  void poner_fila(inicio::Fila k, std::vector<Inicio::ItemFila> items, bool visible_vacio = false) {
    pagina._poner_fila(k, std::move(items), visible_vacio);
  }
  void tic_hero(int g) { pagina._tic_hero(g); }
  void tic_marc(int g) { pagina._tic_marcadores(g); }
  void tic_pulso(int g) { pagina._tic_pulso(g); }
  void part_tic() { pagina._tic_particulas(); }
  void fondo_hero() { pagina._fondo_hero(); }
  void hero_poner(const inicio::Partido& t) { pagina._hero_poner(t); }
  void hero_rec() { pagina._hero_rec(); }
  std::vector<inicio::BotonHero> hero_btns() const { return pagina._hero_btns(); }
  std::vector<inicio::Fila> filas_foco() const { return pagina._filas_foco(); }
  std::pair<double, double> xy(const Inicio::TarjetaInicio& t) const { return pagina._xy(t); }
  void scroll_a(double y) { pagina._scroll_a(y); }
  void mouse_mov(const tk::Evento& e) { pagina._mouse_mov(e); }
};

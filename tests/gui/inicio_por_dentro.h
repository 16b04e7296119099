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
      : pagina(i), m(i.m), hero_h(i.hero_h), gap(i.gap), hero_base(i.hero_base), tam(i.tam), cv(i.cv), W(i.W),
        activo(i.activo), gen(i.gen), job_marc(i.job_marc), job_pulso(i.job_pulso), tarjetas(i.tarjetas), hero(i.hero),
        corridas(i.corridas), h(i.h), estado_hero(i.estado_hero), h_idx(i.h_idx), h_img(i.h_img), h_img_pedida(i.h_img_pedida),
        total(i.total),
        filas(i.filas), kb(i.kb), foco(i.foco), _aro(i._aro), sy_meta(i.sy_meta), _ult_p(i._ult_p),
        sy_job(i.sy_job), _part(i._part), job_part(i.job_part), _hover_c(i._hover_c), repintados(i.repintados) {}

  Inicio& pagina;
  decltype(Inicio::m)& m;
  decltype(Inicio::hero_h)& hero_h;
  decltype(Inicio::gap)& gap;
  decltype(Inicio::hero_base)& hero_base;
  decltype(Inicio::tam)& tam;
  decltype(Inicio::cv)& cv;
  decltype(Inicio::W)& W;
  decltype(Inicio::activo)& activo;
  decltype(Inicio::gen)& gen;
  decltype(Inicio::job_marc)& job_marc;
  decltype(Inicio::job_pulso)& job_pulso;
  decltype(Inicio::tarjetas)& tarjetas;
  decltype(Inicio::hero)& hero;
  decltype(Inicio::corridas)& corridas;
  decltype(Inicio::h)& h;
  decltype(Inicio::estado_hero)& estado_hero;
  decltype(Inicio::h_idx)& h_idx;
  decltype(Inicio::h_img)& h_img;
  decltype(Inicio::h_img_pedida)& h_img_pedida;
  decltype(Inicio::total)& total;
  decltype(Inicio::filas)& filas;
  decltype(Inicio::kb)& kb;
  decltype(Inicio::foco)& foco;
  decltype(Inicio::_aro)& _aro;
  decltype(Inicio::sy_meta)& sy_meta;
  decltype(Inicio::_ult_p)& _ult_p;
  decltype(Inicio::sy_job)& sy_job;
  decltype(Inicio::_part)& _part;
  decltype(Inicio::job_part)& job_part;
  decltype(Inicio::_hover_c)& _hover_c;
  decltype(Inicio::repintados)& repintados;

  // What a match card shows of a match.
  inicio::Vista vista(const inicio::EntradaPartido& t) const { return pagina._vista(t); }

  // The page's own steps, run where a test stands for the moment that runs them.
  void layout() { pagina._layout(); }
  void poner_fila(const std::string& k, std::vector<Inicio::ItemFila> items, bool visible_vacio = false) {
    pagina._poner_fila(k, std::move(items), visible_vacio);
  }
  void tic_hero(int g) { pagina._tic_hero(g); }
  void tic_marc(int g) { pagina._tic_marc(g); }
  void tic_pulso(int g) { pagina._tic_pulso(g); }
  void part_tic() { pagina._part_tic(); }
  void fondo_hero() { pagina._fondo_hero(); }
  void hero_poner(const inicio::Partido& t) { pagina._hero_poner(t); }
  void hero_rec() { pagina._hero_rec(); }
  std::vector<std::string> hero_btns() const { return pagina._hero_btns(); }
  std::vector<std::string> filas_foco() const { return pagina._filas_foco(); }
  std::pair<double, double> xy(const Inicio::TarjetaInicio& t) const { return pagina._xy(t); }
  void scroll_a(double y) { pagina._scroll_a(y); }
  void mouse_mov(const tk::Evento& e) { pagina._mouse_mov(e); }
};

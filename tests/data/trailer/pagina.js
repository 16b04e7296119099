// Runs the trailer page's own script under node with the few pieces of a browser it touches,
// then plays one case and prints what the page shows: node pagina.js <script file> <case>.
// Cases: "falla" (the player's script cannot be fetched), "tarda" (it never gets ready, and the
// page's long timers run out), "carga" (it loads and its player gets ready, then those timers
// run out).
"use strict";
const fs = require("fs");
const codigo = fs.readFileSync(process.argv[2], "utf8");
const caso = process.argv[3];

const elementos = {};
function elemento(id) {
  if (!elementos[id]) elementos[id] = {id: id, style: {}, textContent: ""};
  return elementos[id];
}
// The words' place is hidden until the script shows it, as the page's markup has it.
elemento("m").style.display = "none";
const anadidos = [];
const temporizadores = [];
globalThis.document = {
  getElementById: elemento,
  addEventListener: function () {},
  createElement: function (etiqueta) { return {etiqueta: etiqueta}; },
  body: {appendChild: function (n) { anadidos.push(n); }},
};
globalThis.fetch = function () { return Promise.reject(new Error("sin red")); };
globalThis.localStorage = {getItem: function () { return null; }, setItem: function () {}};
globalThis.setTimeout = function (f, ms) { temporizadores.push({f: f, ms: ms}); return temporizadores.length; };
globalThis.clearTimeout = function () {};
globalThis.setInterval = function () { return 0; };
globalThis.location = {origin: "http://127.0.0.1:1"};

// An indirect eval: the page's functions become globals, as a browser makes them.
(0, eval)(codigo);

const script = anadidos.find(function (n) { return n.etiqueta === "script"; });
const largos = function () { temporizadores.filter(function (t) { return t.ms >= 10000; }).forEach(function (t) { t.f(); }); };
if (caso === "falla") {
  if (script && script.onerror) script.onerror();
} else if (caso === "tarda") {
  largos();
} else if (caso === "carga") {
  globalThis.YT = {Player: function (id, o) { this.opciones = o; globalThis.jugadorHecho = this; }};
  globalThis.onYouTubeIframeAPIReady();
  globalThis.jugadorHecho.opciones.events.onReady();
  largos();
}
const m = elementos.m;
process.stdout.write(JSON.stringify({fuente: script ? script.src : null, visible: m.style.display !== "none", texto: m.textContent}));

/*
 * Checks texto::Regex from compiling a pattern through searching, listing, replacing and
 * splitting, mostly with tables in which a row gives a pattern, a subject and the exact result. A
 * match comes back as a Coincidencia, whose offsets count from the start of the whole subject and
 * whose groups tell "did not take part" from "matched nothing". The list, replace and split tables
 * expect the same walk over empty matches, so a change to that walk shows in all three. Bad
 * patterns and bad templates throw ErrorRegex, while an unknown group throws std::out_of_range.
 * The last tests cover invalid UTF-8, one pattern shared by threads, and a subject too deep for
 * the default JIT stack.
 */
#include "texto/regex.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using texto::Coincidencia;
using texto::ErrorRegex;
using texto::Regex;

// The strings are plain C strings, so a row cannot carry a NUL inside its pattern or subject.
struct CasoBusqueda {
  const char* patron;
  texto::Bandera banderas;
  const char* texto;
  const char* esperado;  // nullptr: no match
};

TEST(Regex, BuscarConBanderasYClasesUnicode) {
  // Patterns are raw strings, so PCRE2 reads their escapes, while the compiler decodes those in
  // the subjects. A subject such as "a\x1f" "b a-b" is split because a hex escape takes every hex
  // digit after it and would swallow the b.
  const CasoBusqueda casos[] = {
      {R"(\d+)", texto::ninguna, "año ٣٤5", "٣٤5"},            // \d is any decimal digit
      {R"(\w+)", texto::ninguna, "¡Niño_3½!", "Niño_3½"},     // \w takes letters, numbers, "_"
      {R"(\w)", texto::ninguna, "‿", nullptr},                 // other connector punctuation is not \w
      {R"(\s)", texto::ninguna, "a\u3000b", "\u3000"},
      {R"(\s)", texto::ninguna, "a\x1c", "\x1c"},              // \x1c-\x1f and NEL count as blanks
      {R"(\s)", texto::ninguna, "a\u0085", "\u0085"},
      {R"(\s)", texto::ninguna, "a\u180e", nullptr},  // no longer white space in Unicode
      {R"([\s]+)", texto::ninguna, "a\u180e\u2029\x1e", "\u2029\x1e"},
      {R"(\v)", texto::ninguna, "a\n\v", "\v"},  // the vertical tab, not a class
      {R"(a\Sb)", texto::ninguna, "a\x1f" "b a-b", "a-b"},
      {R"([\s,]+)", texto::ninguna, "x\x1d,y", "\x1d,"},
      {R"(\bcasa\b)", texto::ninguna, "lacasa casa", "casa"},
      {R"(\bño\b)", texto::ninguna, "añño ño", "ño"},
      {"ÁRBOL", texto::ignorar_mayusculas, "un árbol", "árbol"},
      {"straße", texto::ignorar_mayusculas, "STRASSE", nullptr},  // simple case folding only
      {"^b", texto::ninguna, "a\nb", nullptr},
      {"^b", texto::multilinea, "a\nb", "b"},
      {"a.b", texto::ninguna, "a\nb", nullptr},
      {"a.b", texto::punto_todo, "a\nb", "a\nb"},
      {"a $ # fin\n b", texto::extendido, "ab", nullptr},
      {"a  b  # blanks and comments\n", texto::extendido, "xaby", "ab"},
      {"[#] b", texto::extendido, "#b", "#b"},
      {R"(a$)", texto::ninguna, "a\n", "a"},  // $ also before a final new line
      {R"(a\Z)", texto::ninguna, "a\n", nullptr},  // \Z is the very end, not before a last line break
      {R"(a\Z)", texto::ninguna, "xa", "a"},
      {R"(\u00e9|\U0001F600)", texto::ninguna, "x😀", "😀"},
      {R"([\u00e0-\u00ff]+)", texto::ninguna, "aéíb", "éí"},
      {"(?i)ñ", texto::ninguna, "Ñ", "Ñ"},
      {"[]a]+", texto::ninguna, "x]a]", "]a]"},
      {"[^]a]+", texto::ninguna, "]]bc", "bc"},
      {"(?#[)x", texto::ninguna, "x", "x"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.patron);
    const Regex re(c.patron, c.banderas);
    const auto m = re.buscar(c.texto);
    // Stops the test at the first row that disagrees, which also keeps a null esperado out of the
    // comparison below.
    ASSERT_EQ(m.has_value(), c.esperado != nullptr) << c.texto;
    // The yes-or-no search has to agree with buscar on every row.
    EXPECT_EQ(re.encuentra(c.texto), c.esperado != nullptr);
    if (m) {
      EXPECT_EQ(m->grupo(), c.esperado);
    }
  }
}

TEST(Regex, AnclajesYDesplazamiento) {
  // coincidir and empieza hold the match to the starting offset but let text follow it; completo
  // and coincidir_completo must also use up the subject. So "baa" fails from 0, gives "aa" from 1,
  // and "aab" passes empieza but not completo.
  const Regex re("a+");
  EXPECT_FALSE(re.coincidir("baa"));
  EXPECT_EQ(re.coincidir("baa", 1)->grupo(), "aa");
  EXPECT_FALSE(re.empieza("baa"));
  EXPECT_TRUE(re.empieza("aab"));
  EXPECT_TRUE(re.completo("aaa"));
  EXPECT_FALSE(re.completo("aab"));
  EXPECT_FALSE(re.coincidir_completo("aab"));

  // fullmatch backtracks into a longer alternative.
  EXPECT_EQ(Regex("a|ab").coincidir_completo("ab")->grupo(), "ab");

  // "^" keeps meaning the real start when the search begins later.
  EXPECT_FALSE(Regex("^a").buscar("ba", 1));
  // The "a" at 1 lies before the starting offset and is skipped. The match found is reported as 3
  // to 4 in the whole subject, not as 1 to 2 counted from the offset.
  const auto m = re.buscar("xaya", 2);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->inicio(), 3u);
  EXPECT_EQ(m->fin(), 4u);
  // Past the end behaves as the end.
  EXPECT_EQ(Regex("").buscar("ab", 99)->inicio(), 2u);
}

TEST(Regex, GruposConNombreYSinParticipar) {
  // Groups are numbered by opening parenthesis, named or not: usuario 1, host 2, (x) 3, (y*) 4.
  const Regex re(R"((?P<usuario>\w+)@(?P<host>\w+)?(x)?(y*))");
  EXPECT_EQ(re.cantidad_grupos(), 4u);
  const auto nombres = re.nombres();
  ASSERT_EQ(nombres.size(), 2u);
  // Names are expected in order of group number. Alphabetical order, which PCRE2's own name table
  // uses, would put host first.
  EXPECT_EQ(nombres[0], (std::pair<std::string, std::size_t>{"usuario", 1}));
  EXPECT_EQ(nombres[1], (std::pair<std::string, std::size_t>{"host", 2}));

  // "ana" covers 3 to 6 and "@" sits at 6. Nothing follows, so the optional groups 2 and 3 are
  // skipped, while y* still takes part with an empty match at 7.
  const auto m = re.buscar("-> ana@");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->grupo("usuario"), "ana");
  EXPECT_EQ(m->inicio(1), 3u);
  EXPECT_EQ(m->fin(1), 6u);
  // A group that did not take part differs from one that matched nothing.
  EXPECT_FALSE(m->participa("host"));
  EXPECT_FALSE(m->grupo_opt(2));
  // grupo flattens a skipped group to "", so callers that need the difference must ask participa
  // or grupo_opt.
  EXPECT_EQ(m->grupo(2), "");
  EXPECT_EQ(m->inicio(2), Coincidencia::npos);
  EXPECT_FALSE(m->participa(3));  // beyond the last group that took part
  EXPECT_TRUE(m->participa(4));
  EXPECT_EQ(m->grupo_opt(4), std::string_view());
  // The list starts at group 1, without the whole match, and keeps a place for groups that were
  // skipped.
  EXPECT_EQ(m->grupos(), (std::vector<std::optional<std::string_view>>{"ana", std::nullopt, std::nullopt, ""}));
  // Only a name or number that the pattern does not define throws; group 2 above exists and gives
  // "".
  EXPECT_THROW(m->grupo("nadie"), std::out_of_range);
  EXPECT_THROW(m->grupo(5), std::out_of_range);
}

TEST(Regex, PatronInvalidoDaElMensajeDePcre2) {
  for (const char* p : {"(abc", "a{2,1}", "[z-a]", "(?P<1x>a)", "\\"}) {
    try {
      Regex r(p);
      ADD_FAILURE() << p << " compiled";
    } catch (const ErrorRegex& e) {
      // The message must quote the pattern, so that a failure can be traced to the expression that
      // caused it.
      EXPECT_NE(std::string(e.what()).find(p), std::string::npos) << e.what();
    }
  }
  // The loop above already fails if "(abc" compiles, so this part looks only at the reason given
  // in the message.
  try {
    Regex r("(abc");
  } catch (const ErrorRegex& e) {
    EXPECT_NE(std::string(e.what()).find("missing closing parenthesis"), std::string::npos) << e.what();
  }
}

// The expected items are whole matches when the pattern has no group, and the text of the group
// when it has one.
struct CasoLista {
  const char* patron;
  const char* texto;
  std::vector<std::string> esperado;
};

TEST(Regex, HallarTodoConCoincidenciasVacias) {
  // After an empty match the walk first tries a non-empty one at the same place, then moves on by
  // one character. "|a" on "a" gives "" at 0, "a" at 0 and "" at 1. "x*" on "axbc" gives "" at 0,
  // "x" at 1, then "" at 2, 3 and 4.
  const CasoLista casos[] = {
      {"x*", "axbc", {"", "x", "", "", ""}},
      {"|a", "a", {"", "a", ""}},
      {R"(\d+)", "a1b22c333", {"1", "22", "333"}},
      {R"((\w)=\d)", "a=1 b=2 c", {"a", "b"}},
      {"(a)|b", "ab", {"a", ""}},  // the single group, "" when it did not take part
      {R"(\w+)", "año 3½ x_y ‿", {"año", "3½", "x_y"}},
      {"", "añ", {"", "", ""}},  // empty matches fall on code point boundaries
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.patron);
    EXPECT_EQ(Regex(c.patron).hallar_todo(c.texto), c.esperado) << c.texto;
  }
  // The lines start at 0, 2 and 4. The last is the place after the final new line, which PCRE2
  // leaves out of a multiline "^" by default.
  EXPECT_EQ(Regex("^", texto::multilinea).hallar_todo("a\nb\n").size(), 3u);
}

TEST(Regex, RecorrerYTodas) {
  const Regex re(R"((a)(b)?)");
  const std::string t = "ab a";
  const auto ms = re.todas(t);
  ASSERT_EQ(ms.size(), 2u);
  EXPECT_EQ(ms[0].grupo(2), "b");
  EXPECT_FALSE(ms[1].participa(2));
  EXPECT_EQ(ms[1].inicio(), 3u);

  int vistas = 0;
  // Returning false ends the walk: the first call gives 1 < 2 and goes on, the second gives 2 < 2
  // and stops, so "c" is not visited.
  Regex(".").recorrer("abc", [&](const Coincidencia&) { return ++vistas < 2; });
  EXPECT_EQ(vistas, 2);

  // A callback may run another pattern on the same thread.
  const Regex interno(R"((\w)(\w)(\w)(\w)(\w)(\w))");
  // Six groups against none in the outer pattern: if both searches shared their match storage, the
  // inner one would overwrite the outer match.
  std::vector<std::string> grupos;
  Regex(R"(\S+)").recorrer("abcdef ghijkl", [&](const Coincidencia& m) {
    const auto i = interno.buscar(m.grupo());
    // Read again after the inner search, to show that the outer match still holds its own text.
    grupos.emplace_back(m.grupo());
    grupos.emplace_back(i->grupo(6));
    return true;
  });
  EXPECT_EQ(grupos, (std::vector<std::string>{"abcdef", "f", "ghijkl", "l"}));
}

// A max of 0 means no limit. Rows with a rejected template do not use max or hechas.
struct CasoSub {
  const char* patron;
  const char* plantilla;
  const char* texto;
  std::size_t max;
  std::optional<std::string> esperado;  // nullopt: the template is rejected
  std::size_t hechas;
};

TEST(Regex, SustituirConPlantilla) {
  using namespace std::string_literals;
  // "x*" on "abxd" is replaced at 0, at 1, for the "x" at 2, and at 3 and 4, hence five. In
  // templates three octal digits make a character (\101 is "A"), and \08 is a NUL followed by "8".
  // Two digits are a group, so \11 is group 11 and \10 fails with one group. The s suffix keeps
  // the NUL bytes of the expected text.
  const CasoSub casos[] = {
      {"x*", "-", "abxd", 0, "-a-b--d-", 5},
      {"a", "b", "aaa", 2, "bba", 2},
      {"(a)|b", R"([\1])", "ab", 0, "[a][]", 2},
      {R"((?P<x>\w+)@(\w+))", R"(\g<2>.\g<x>\g<0>)", "u@h", 0, "h.uu@h", 1},
      {"a", R"(\\\n\t\101\0\08)", "a", 0, "\\\n\tA\0\0" "8"s, 1},
      {"(a)", R"(\10)", "a", 0, std::nullopt, 0},  // group 10 does not exist
      {"a", R"(\-\&)", "a", 0, R"(\-\&)", 1},  // unknown non-letter escapes stay
      {"a", R"(\q)", "a", 0, std::nullopt, 0},
      {"a", R"(\g<zz>)", "a", 0, std::nullopt, 0},
      {"a", R"(\g<1)", "a", 0, std::nullopt, 0},
      {"a", "x\\", "a", 0, std::nullopt, 0},
      {"z", R"(\1)", "abc", 0, std::nullopt, 0},  // a bad template fails even without matches
      {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", R"(\11\1)", "abcdefghijk", 0, "ka", 1},
      {"a", R"(\141\1)", "a", 0, std::nullopt, 0},
      {"a", R"(\141)", "xa", 0, "xa", 1},
      {"é", "e", "éxé", 1, "exé", 1},
      {"q", "z", "abc", 0, "abc", 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.patron) + " -> " + c.plantilla);
    const Regex re(c.patron);
    if (!c.esperado) {
      EXPECT_THROW(re.sustituir(c.texto, c.plantilla), ErrorRegex);
      continue;
    }
    // Starts at a value no row expects, so a call that left the counter untouched would show, even
    // where the count is 0.
    std::size_t hechas = 99;
    const std::string r = re.sustituir(c.texto, c.plantilla, c.max, &hechas);
    EXPECT_EQ(r, *c.esperado);
    EXPECT_EQ(hechas, c.hechas);
  }
}

TEST(Regex, SustituirConFuncion) {
  const Regex re(R"((\d+)(px)?)");
  std::size_t hechas = 0;
  // The limit of 2 covers "10px" and "3"; "7px" is copied as it is. Group 2 decides the unit, so
  // the bare 3 becomes 6 without one.
  const auto r = re.sustituir(
      "10px 3 7px",
      [](const Coincidencia& m) {
        return std::to_string(std::stoi(std::string(m.grupo(1))) * 2) + (m.participa(2) ? "pt" : "");
      },
      2, &hechas);
  EXPECT_EQ(r, "20pt 6 7px");
  EXPECT_EQ(hechas, 2u);
}

struct CasoSplit {
  const char* patron;
  const char* texto;
  std::size_t max;
  std::vector<std::optional<std::string>> esperado;
};

TEST(Regex, DividirConGrupos) {
  const std::nullopt_t no = std::nullopt;
  // Every separator adds all its groups between the pieces, so "," in "a,b;c" gives "," and then
  // nullopt for the other branch. Empty matches cut too: "x*" on "axbc" matches five times and
  // leaves six pieces, the third of them "" between the "x" and the empty match after it.
  const CasoSplit casos[] = {
      {R"(\s+)", " a b ", 0, {"", "a", "b", ""}},
      {R"(\s+)", " a b ", 1, {"", "a b "}},
      {"(,)|(;)", "a,b;c", 0, {"a", ",", no, "b", no, ";", "c"}},
      {"(-)", "a-b-c", 1, {"a", "-", "b-c"}},
      {"x*", "axbc", 0, {"", "a", "", "b", "c", ""}},
      {R"(\b)", "a b", 0, {"", "a", " ", "b", ""}},
      {",", "", 0, {""}},
      {"·", "a·b", 0, {"a", "b"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.patron);
    const Regex re(c.patron);
    EXPECT_EQ(re.dividir_grupos(c.texto, c.max), c.esperado) << c.texto;
    // dividir must give the same list as dividir_grupos, with skipped groups turned into "".
    std::vector<std::string> planos;
    for (const auto& e : c.esperado) planos.push_back(e.value_or(""));
    EXPECT_EQ(re.dividir(c.texto, c.max), planos);
  }
}

TEST(Regex, Escapar) {
  EXPECT_EQ(Regex::escapar("a.b-c d#&~\t_é"), "a\\.b\\-c\\ d\\#\\&\\~\\\t_é");
  // Every byte below 128 stays a literal after escaping, in both modes.
  std::string todos;
  // Starts at 1, leaving NUL out.
  for (int c = 1; c < 128; ++c) todos += char(c);
  todos += "ñ😀";
  // Extended mode ignores bare blanks and takes "#" as the start of a comment, so it fails unless
  // those are escaped as well.
  for (const auto b : {texto::ninguna, texto::extendido}) {
    const std::string sujeto = "x" + todos + "x";
    const auto m = Regex(Regex::escapar(todos), b).buscar(sujeto);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->grupo(), todos);
  }
}

TEST(Regex, TextoConUtf8InvalidoNoFalla) {
  const std::string t = "ab\xff\xfe" "cd\xc3";
  const Regex re(R"(\w+)");
  EXPECT_EQ(re.hallar_todo(t), (std::vector<std::string>{"ab", "cd"}));
  // "." matches the four letters only. The stray bytes match nothing and are copied unchanged.
  EXPECT_EQ(Regex(".").sustituir(t, "-"), "--\xff\xfe--\xc3");
}

TEST(Regex, VariosHilosConElMismoPatron) {
  const Regex re(R"((\w+)-(\d+))");
  std::vector<std::thread> hilos;
  // Sized before the threads start, so it does not reallocate, and each thread writes only its own
  // element; the counts need no lock.
  std::vector<int> buenos(8, 0);
  for (int h = 0; h < 8; ++h)
    hilos.emplace_back([&, h] {
      // Each thread has its own subject, such as "n3-21" for thread 3, so a match mixed up between
      // threads would give the wrong number.
      const std::string t = "n" + std::to_string(h) + "-" + std::to_string(h * 7);
      for (int k = 0; k < 2000; ++k) {
        const auto m = re.coincidir_completo(t);
        if (m && m->grupo(2) == std::to_string(h * 7)) ++buenos[std::size_t(h)];
      }
    });
  // The counts may be read only after every thread has been joined.
  for (auto& h : hilos) h.join();
  for (const int b : buenos) EXPECT_EQ(b, 2000);
}

TEST(Regex, PilaDeJitAgotadaSigueConElInterprete) {
  // Deep backtracking through a long subject runs out of the small default JIT stack.
  const std::string t(200000, 'a');
  // The Regex is a temporary that is gone after this line, so the match read below must not depend
  // on it.
  const auto m = Regex("(a|b)*$").buscar(t);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->grupo().size(), t.size());
  // A repeated group keeps its last round.
  EXPECT_EQ(m->grupo(1), "a");
}

}  // namespace

/*
 * Builds a two-level certificate chain in memory with OpenSSL, and keeps text in temporary files
 * for code that wants a path. crear_certificados makes a self-signed CA first, then a server
 * certificate signed with the CA's key, and hands both back as PEM with the server's private key.
 * Failures of the checked steps surface as exceptions through exigir, and the smart pointers free
 * the OpenSSL objects on the way out.
 */
#include "fakes/certificados.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>

namespace fakes {

namespace {

template <class T, void (*F)(T*)>
struct Liberar {
  // The free function is a template argument, so the deleter has no state and the pointer stays
  // the size of a raw one.
  void operator()(T* p) const { F(p); }
};
using Clave = std::unique_ptr<EVP_PKEY, Liberar<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Liberar<X509, X509_free>>;
using MemBio = std::unique_ptr<BIO, Liberar<BIO, BIO_free_all>>;

void exigir(bool ok, const char* que) {
  if (!ok) throw std::runtime_error(std::string("certificados de prueba: ") + que);
}

Clave clave_nueva() {
  Clave k(EVP_EC_gen("P-256"));
  exigir(k != nullptr, "clave");
  return k;
}

void extension(X509* x, X509* emisor, int nid, const char* valor) {
  X509V3_CTX ctx;
  // The context names issuer and subject because values such as "hash" and "keyid:always" are
  // computed from those certificates.
  X509V3_set_ctx(&ctx, emisor, x, nullptr, nullptr, 0);
  X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
  exigir(e != nullptr, "extensión");
  // X509_add_ext stores a copy, so the extension made here must still be freed.
  X509_add_ext(x, e, -1);
  X509_EXTENSION_free(e);
}

// `emisor` null: self-signed.
Cert certificado(EVP_PKEY* clave, const char* cn, long serie, X509* emisor, EVP_PKEY* clave_emisor) {
  Cert x(X509_new());
  exigir(x != nullptr, "X509_new");
  // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
  X509_set_version(x.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x.get()), serie);
  // Valid from an hour ago, so a small clock difference does not make it "not yet valid", and for
  // seven days from now.
  X509_gmtime_adj(X509_getm_notBefore(x.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x.get()), 7L * 24 * 3600);
  X509_set_pubkey(x.get(), clave);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(x.get()), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
  X509* firmante = emisor ? emisor : x.get();
  X509_set_issuer_name(x.get(), X509_get_subject_name(firmante));
  // Needs the public key set above, as the identifier is its hash. The CA gets one too, and the
  // authority identifier of the certificates it signs is taken from it.
  extension(x.get(), firmante, NID_subject_key_identifier, "hash");
  if (emisor) {
    extension(x.get(), firmante, NID_authority_key_identifier, "keyid:always");
    extension(x.get(), firmante, NID_basic_constraints, "critical,CA:FALSE");
    extension(x.get(), firmante, NID_key_usage, "critical,digitalSignature");
    extension(x.get(), firmante, NID_ext_key_usage, "serverAuth");
    // Clients match the host against these names, so both the address and localhost have to be
    // listed.
    extension(x.get(), firmante, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  } else {
    extension(x.get(), firmante, NID_basic_constraints, "critical,CA:TRUE");
    extension(x.get(), firmante, NID_key_usage, "critical,keyCertSign,cRLSign");
  }
  // The signature covers the fields and extensions set so far, so it must come last.
  exigir(X509_sign(x.get(), emisor ? clave_emisor : clave, EVP_sha256()) > 0, "firma");
  return x;
}

std::string pem(const std::function<int(BIO*)>& escribir) {
  MemBio b(BIO_new(BIO_s_mem()));
  exigir(b && escribir(b.get()) == 1, "PEM");
  char* datos = nullptr;
  const long n = BIO_get_mem_data(b.get(), &datos);
  // The bytes belong to the memory BIO and are copied here before it is freed on return.
  return std::string(datos, static_cast<size_t>(n));
}

}  // namespace

Certificados crear_certificados() {
  // The CA's key is not part of the result: once this returns, nothing else can be signed with it.
  const Clave clave_ca = clave_nueva();
  const Cert ca = certificado(clave_ca.get(), "Kuvo CA de prueba", 1, nullptr, nullptr);
  const Clave clave = clave_nueva();
  const Cert hoja = certificado(clave.get(), "127.0.0.1", 2, ca.get(), clave_ca.get());
  Certificados r;
  r.ca_pem = pem([&](BIO* b) { return PEM_write_bio_X509(b, ca.get()); });
  r.certificado_pem = pem([&](BIO* b) { return PEM_write_bio_X509(b, hoja.get()); });
  r.clave_pem = pem([&](BIO* b) { return PEM_write_bio_PrivateKey(b, clave.get(), nullptr, nullptr, 0, nullptr, nullptr); });
  return r;
}

ArchivoTemporal::ArchivoTemporal(std::string_view contenido, std::string_view sufijo) {
  std::string plantilla = (std::filesystem::temp_directory_path() / "kuvo_prueba_XXXXXX").string() + std::string(sufijo);
  // mkstemps replaces the six X's in place and needs the suffix length to find them: 4 for ".pem".
  const int fd = mkstemps(plantilla.data(), static_cast<int>(sufijo.size()));
  exigir(fd >= 0, "archivo temporal");
  ruta_ = plantilla;
  size_t hecho = 0;
  while (hecho < contenido.size()) {
    const ssize_t n = ::write(fd, contenido.data() + hecho, contenido.size() - hecho);
    if (n <= 0) break;
    hecho += static_cast<size_t>(n);
  }
  ::close(fd);
  if (hecho != contenido.size()) {
    // The destructor does not run when a constructor throws, so the partial file is removed here.
    std::filesystem::remove(ruta_);
    exigir(false, "escritura del archivo temporal");
  }
}

ArchivoTemporal::~ArchivoTemporal() {
  std::error_code ec;
  // The overload with an error code does not throw if the file is already gone.
  std::filesystem::remove(ruta_, ec);
}

}  // namespace fakes

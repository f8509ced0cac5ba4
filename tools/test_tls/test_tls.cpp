// A test CA and a loopback server certificate made with the OpenSSL C API.
#include "tools/test_tls/test_tls.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace tlx::test {
namespace {

// Builds a two-certificate chain in memory and writes it out as PEM files. lf_newCert makes both
// certificates: without an issuer it signs the new one with its own key and marks it as a CA,
// otherwise it makes a server certificate signed by the issuer. The CA has to come first, because
// its name, key identifier and private key go into the server certificate. Each step passes
// through lf_check, which turns a failure into an exception; the smart pointers then release the
// keys, certificates and files.
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
struct FileClose {
  void operator()(FILE* file) const { std::fclose(file); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;

void lf_check(bool ok, const char* step) {
  if (!ok) throw std::runtime_error(std::string("test TLS: ") + step + " failed");
}

KeyPtr lf_newKey() {
  KeyPtr key(EVP_EC_gen("P-256"));
  lf_check(key != nullptr, "key generation");
  return key;
}

// Turns a value in OpenSSL's configuration syntax into an extension. The issuer is needed in the
// context because the authority key identifier is read from it.
void lf_addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  // Without a configuration database the value has to be complete in itself and cannot refer to a
  // section.
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  lf_check(extension != nullptr, "certificate extension");
  const int added = X509_add_ext(cert, extension, -1);
  // X509_add_ext stores a copy, so this one is freed in either case, and before the check that may
  // throw.
  X509_EXTENSION_free(extension);
  lf_check(added == 1, "adding an extension");
}

// A certificate for the subject's key, signed by the issuer's key (itself when no issuer).
CertPtr lf_newCert(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey) {
  CertPtr cert(X509_new());
  lf_check(cert != nullptr, "X509_new");
  // The field counts from zero: 2 means X.509 version 3, which extensions require.
  lf_check(X509_set_version(cert.get(), 2) == 1, "certificate version");
  unsigned char serial[16];
  lf_check(RAND_bytes(serial, sizeof serial) == 1, "serial number");
  // For example 0xF3 becomes 0x73. With the top bit clear the encoded serial needs no extra
  // leading zero byte and stays within 16 bytes.
  serial[0] &= 0x7f;  // positive
  BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
  lf_check(number != nullptr && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get())) != nullptr,
           "serial number");
  BN_free(number);
  // Offsets are in seconds from now; starting an hour back tolerates a clock that runs slightly
  // behind.
  lf_check(X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) != nullptr, "validity start");
  lf_check(X509_gmtime_adj(X509_getm_notAfter(cert.get()), 2 * 24 * 3600) != nullptr, "validity end");
  lf_check(X509_set_pubkey(cert.get(), key) == 1, "public key");
  X509_NAME* name = X509_get_subject_name(cert.get());
  lf_check(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                      reinterpret_cast<const unsigned char*>("ORVA tests"), -1, -1, 0) == 1 &&
               X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                          reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0) == 1,
           "subject name");
  // A self-signed certificate is its own signer, so its subject name must be filled in before the
  // issuer name is copied from it.
  X509* signer = issuer ? issuer : cert.get();
  lf_check(X509_set_issuer_name(cert.get(), X509_get_subject_name(signer)) == 1, "issuer name");
  // The hash is taken over the public key, so the key must be set by now.
  lf_addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  if (issuer) {
    // Copies the signer's subject key identifier and fails if it has none, which is why the CA
    // gets one too.
    lf_addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    lf_addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    lf_addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
    lf_addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    // Clients match an address against IP entries and a host name against DNS entries, so both
    // forms are listed.
    lf_addExtension(cert.get(), signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
  } else {
    lf_addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    lf_addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  }
  // Signing comes last because the signature covers every field set above. The call returns the
  // signature's size, hence the test for more than 0.
  lf_check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing");
  return cert;
}

std::unique_ptr<FILE, FileClose> lf_open(const std::filesystem::path& path) {
  std::unique_ptr<FILE, FileClose> file(std::fopen(path.c_str(), "wb"));
  lf_check(file != nullptr, "opening an output file");
  return file;
}

void lf_writeCert(const std::filesystem::path& path, X509* cert) {
  auto file = lf_open(path);
  lf_check(PEM_write_X509(file.get(), cert) == 1, "writing a certificate");
}

// Created owner-only, so the key is never readable by others, not even for a moment.
void lf_writeKey(const std::filesystem::path& path, EVP_PKEY* key) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  lf_check(fd >= 0, "opening the key file");
  std::unique_ptr<FILE, FileClose> file(::fdopen(fd, "wb"));
  // After a successful fdopen the FILE owns the descriptor; after a failed one it must be closed
  // here, before the check throws.
  if (!file) ::close(fd);
  lf_check(file != nullptr, "opening the key file");
  lf_check(PEM_write_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
           "writing the key");
}

}  // namespace

// The folder must already exist, since opening a file does not create it. Files of the same names
// are overwritten, and the CA's private key is not written.
TestTlsFiles gf_makeTestTls(const std::filesystem::path& folder) {
  const KeyPtr caKey = lf_newKey();
  const CertPtr ca = lf_newCert("ORVA test CA", caKey.get(), nullptr, nullptr);
  const KeyPtr serverKey = lf_newKey();
  const CertPtr server = lf_newCert("127.0.0.1", serverKey.get(), ca.get(), caKey.get());
  TestTlsFiles files{folder / "ca.pem", folder / "server.pem", folder / "server.key"};
  lf_writeCert(files.caFile, ca.get());
  lf_writeCert(files.certFile, server.get());
  lf_writeKey(files.keyFile, serverKey.get());
  return files;
}

}  // namespace tlx::test

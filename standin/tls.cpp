/*
 * Makes a key and a self-signed certificate in memory and serves TLS with them. The constructor
 * generates the key, has the certificate built and signed, puts both into the server context and
 * keeps the PEM text for clients to trust. Accept then makes one session per socket from that
 * shared context. Setup failures throw, whereas a failed handshake gives a null session.
 */
#include "standin/tls.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <stdexcept>

namespace standin {
namespace {

using Certificate = std::unique_ptr<X509, Releaser<X509_free>>;

void check(bool succeeded) {
    if (!succeeded) throw std::runtime_error("OpenSSL could not make the stand-in's certificate.");
}

void add_extension(X509* certificate, int id, const std::string& value) {
    const std::unique_ptr<X509_EXTENSION, Releaser<X509_EXTENSION_free>> extension(
        X509V3_EXT_conf_nid(nullptr, nullptr, id, value.c_str()));
    // X509_add_ext stores a copy, so the extension made here is still released by its own pointer.
    check(extension && X509_add_ext(certificate, extension.get(), -1) == 1);
}

Certificate make_certificate(EVP_PKEY* key, const std::string& host) {
    // Subjects differ, so that one CA file can hold the certificates of several servers.
    static std::atomic<int> made = 0;
    const std::string subject = "Stand-in " + std::to_string(++made);
    constexpr long kDay = 86400;

    Certificate certificate(X509_new());
    X509* raw = certificate.get();
    check(raw != nullptr);
    X509_set_version(raw, X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(raw), 1);
    // Starting a day in the past lets a client whose clock runs behind accept the certificate.
    X509_gmtime_adj(X509_getm_notBefore(raw), -kDay);
    X509_gmtime_adj(X509_getm_notAfter(raw), 30 * kDay);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(raw), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(subject.c_str()), -1, -1, 0);
    X509_set_issuer_name(raw, X509_get_subject_name(raw));
    X509_set_pubkey(raw, key);
    const bool is_address = host.find_first_not_of("0123456789.") == std::string::npos;
    add_extension(raw, NID_subject_alt_name, (is_address ? "IP:" : "DNS:") + host);
    add_extension(raw, NID_basic_constraints, "critical,CA:TRUE");
    // Signing comes last because the signature covers everything set above. It returns the
    // signature's size, hence the test for more than zero.
    check(X509_sign(raw, key, EVP_sha256()) > 0);
    return certificate;
}

std::string pem_of(X509* certificate) {
    const std::unique_ptr<BIO, Releaser<BIO_free>> memory(BIO_new(BIO_s_mem()));
    check(memory && PEM_write_bio_X509(memory.get(), certificate) == 1);
    char* text = nullptr;
    const long size = BIO_get_mem_data(memory.get(), &text);
    // `text` points into the BIO's own memory, so it is copied before the BIO is released.
    return {text, static_cast<std::size_t>(size)};
}

}  // namespace

TlsIdentity::TlsIdentity(const std::string& host) : _context(SSL_CTX_new(TLS_server_method())) {
    const std::unique_ptr<EVP_PKEY, Releaser<EVP_PKEY_free>> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    check(_context && key);
    const Certificate certificate = make_certificate(key.get(), host);
    // The context takes its own references, so the local key and certificate may go when the
    // constructor ends.
    check(SSL_CTX_use_certificate(_context.get(), certificate.get()) == 1 &&
          SSL_CTX_use_PrivateKey(_context.get(), key.get()) == 1);
    _pem = pem_of(certificate.get());
}

TlsSession TlsIdentity::Accept(int socket) const {
    TlsSession session(SSL_new(_context.get()));
    // SSL_set_fd leaves the ownership of the socket with the caller, who has to close it even when
    // the session is null.
    if (session && (SSL_set_fd(session.get(), socket) != 1 || SSL_accept(session.get()) != 1)) session.reset();
    return session;
}

}  // namespace standin

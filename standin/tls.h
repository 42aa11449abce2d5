#pragma once

#include <openssl/ssl.h>

#include <memory>
#include <string>

namespace standin {

template <auto Release>
struct Releaser {
    template <class T>
    void operator()(T* handle) const {
        Release(handle);
    }
};

using TlsSession = std::unique_ptr<SSL, Releaser<SSL_free>>;

/// A fresh key with a self-signed certificate for one host name or address.
class TlsIdentity {
public:
    explicit TlsIdentity(const std::string& host);

    const std::string& CertificatePem() const { return _pem; }
    /// Shakes hands over a connected socket; null when the client gives up.
    TlsSession Accept(int socket) const;

private:
    std::unique_ptr<SSL_CTX, Releaser<SSL_CTX_free>> _context;
    std::string _pem;
};

}  // namespace standin

/*
 * Accepts connections on the loopback interface and serves each on its own thread. The acceptor
 * thread stores every accepted socket as a Connection, whose thread does the TLS handshake if
 * there is one and lets the library read requests from a Wire. Each request is converted, passed
 * to the handler and answered by deliver in whole, by half or not at all. One mutex guards the
 * closed flag and the list of connections. Closing shuts the sockets down, which wakes the threads
 * that block on them, and destruction then joins those threads.
 */
#include "standin/listener.h"

#include <httplib.h>

#include <array>
#include <list>
#include <optional>
#include <system_error>

#include "standin/tls.h"

namespace standin {
namespace {

// Owns a descriptor. Moving leaves -1 behind, so that the descriptor is closed once; a negative
// one, as a failed accept gives, is not closed.
class Socket {
public:
    explicit Socket(int descriptor) : _descriptor(descriptor) {}
    Socket(Socket&& other) noexcept : _descriptor(std::exchange(other._descriptor, -1)) {}
    ~Socket() {
        if (_descriptor >= 0) ::close(_descriptor);
    }

    int Descriptor() const { return _descriptor; }
    /// Also wakes a thread that waits on the socket.
    void Break() const { ::shutdown(_descriptor, SHUT_RDWR); }
    void TurnOn(int level, int option) const {
        const int on = 1;
        ::setsockopt(_descriptor, level, option, &on, sizeof on);
    }

private:
    int _descriptor;
};

// Reads are buffered because the library takes a request's head byte by byte.
class Wire : public httplib::Stream {
public:
    // Borrows both arguments, which must outlive the Wire. A null tls selects plain recv and send.
    Wire(const Socket& socket, SSL* tls) : _socket(socket), _tls(tls) {}

    void Break() const { _socket.Break(); }

    // Refills the buffer only when all of it has been handed out, and may return less than was
    // asked for. With 100 bytes unread, a request for 16 leaves 84, and one for 4096 gets the 100
    // without waiting for more.
    ssize_t read(char* data, size_t size) override {
        while (_unread.empty()) {
            const ssize_t got = _tls != nullptr ? SSL_read(_tls, _buffer.data(), static_cast<int>(_buffer.size()))
                                                : ::recv(socket(), _buffer.data(), _buffer.size(), 0);
            if (got < 0 && _tls == nullptr && errno == EINTR) continue;
            // The peer's orderly end, which recv reports as 0, counts as a failure as well.
            if (got <= 0) return -1;
            _unread = {_buffer.data(), static_cast<std::size_t>(got)};
        }
        size = _unread.copy(data, size);
        _unread.remove_prefix(size);
        return static_cast<ssize_t>(size);
    }

    ssize_t write(const char* data, size_t size) override {
        // SSL_write takes its length as an int, so one call sends at most 16 MiB. The returned
        // count tells the caller how much is left to send.
        const int piece = static_cast<int>(std::min<size_t>(size, 1 << 24));
        const ssize_t sent =
            _tls != nullptr ? SSL_write(_tls, data, piece) : ::send(socket(), data, piece, MSG_NOSIGNAL);
        return sent > 0 ? sent : -1;
    }

    // Neither of these waits with a time-out: read and write block by themselves, and Break ends
    // the wait.
    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    void get_remote_ip_and_port(std::string&, int&) const override {}
    void get_local_ip_and_port(std::string&, int&) const override {}
    socket_t socket() const override { return _socket.Descriptor(); }

private:
    const Socket& _socket;
    SSL* _tls;
    std::array<char, 16384> _buffer{};
    std::string_view _unread;
};

Request convert(const httplib::Request& received) {
    Request request{.method = received.method, .target = received.target, .body = received.body};
    for (const auto& header : received.headers) {
        // The library adds entries such as REMOTE_ADDR to the headers by itself. The client did
        // not send them, so the handler must not see them.
        const bool made_up = header.first.starts_with("REMOTE_") || header.first.starts_with("LOCAL_");
        if (!made_up) request.headers.emplace_back(header.first, header.second);
    }
    // Exactly one trailing zero byte is removed, and the flag keeps that fact for the handler, as
    // the body no longer shows it.
    request.ended_in_zero = request.Header("Content-Encoding") == "gzip" && request.body.ends_with('\0');
    if (request.ended_in_zero) request.body.pop_back();
    return request;
}

// The body goes through a provider, which the library neither copies nor compresses.
void deliver(const Delivery& delivery, const Wire& wire, httplib::Response& response) {
    const bool half = delivery.manner == Delivery::Manner::Half;
    // Half of an empty body would look like a complete reply, so it is treated as None. With None
    // the reply is not touched and may be null.
    if (delivery.manner == Delivery::Manner::None || (half && delivery.reply->body.empty())) {
        wire.Break();
        return;
    }
    const Reply& reply = *delivery.reply;
    response.status = reply.status;
    for (const auto& header : reply.headers) response.set_header(header.first, header.second);
    if (reply.body.empty()) return;
    // The provider runs after this function has returned, so it shares ownership of the reply. For
    // Half, a body of 1000 bytes is announced with its full length, 500 bytes are sent and the
    // connection breaks, which the client sees as a truncated reply.
    response.set_content_provider(
        reply.body.size(), reply.content_type,
        [kept = delivery.reply, half, &wire](size_t offset, size_t length, httplib::DataSink& sink) {
            const bool sent = sink.write(kept->body.data() + offset, half ? length / 2 : length);
            if (half) wire.Break();
            return sent && !half;
        });
}

// Derives from the library's server to reach its protected process_request and svr_sock_. One
// instance serves all connections at once, so the handler must bear simultaneous calls.
class Protocol : public httplib::Server {
public:
    explicit Protocol(Listener::Handler handler) {
        const auto route = [handle = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
            Request converted = convert(request);
            // Takes out the length that Converse put in, so that the handler sees the headers as
            // the client sent them.
            if (_no_length) std::erase_if(converted.headers, [](const auto& h) { return h.first == "Content-Length"; });
            deliver(handle(std::move(converted)), *_wire, response);
        };
        Get("/", route).Post("/", route).Patch("/", route).Put("/", route).Delete("/", route);
        // Without a socket of its own the library thinks that it is shutting down, and sends no bodies.
        svr_sock_ = std::numeric_limits<socket_t>::max();
    }

    void Converse(Wire& wire) {
        _wire = &wire;
        bool closed = false;
        // The handler reads the raw target itself, so every request takes the one route. A request with neither
        // Content-Length nor Transfer-Encoding has no body, where the library would read one until the connection
        // closes.
        const auto reroute = [](httplib::Request& request) {
            request.path = "/";
            // Has to be determined before the next line adds the header that it tests for.
            _no_length = !request.has_header("Content-Length") && !request.has_header("Transfer-Encoding");
            if (_no_length) request.set_header("Content-Length", "0");
        };
        // Each round handles one request, so a kept-alive connection stays in this loop until it
        // fails or one side asks to close it.
        while (process_request(wire, false, closed, reroute) && !closed) {
        }
        _wire = nullptr;
    }

private:
    // The route is shared by all connections and finds its own connection through these. That
    // works because the library calls it on the thread that runs Converse.
    static inline thread_local const Wire* _wire = nullptr;
    static inline thread_local bool _no_length = false;
};

}  // namespace

class Listener::Sockets {
public:
    Sockets(const Options& options, Handler handler)
        : _protocol(std::move(handler)), _door(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        if (options.https) tls.emplace(options.certificate_host);
        sockaddr_in address{AF_INET, htons(static_cast<std::uint16_t>(options.port)), {htonl(INADDR_LOOPBACK)}};
        auto* generic = reinterpret_cast<sockaddr*>(&address);
        socklen_t size = sizeof address;
        // A fixed port can thus be bound again while old connections on it are still in TIME_WAIT.
        if (options.port != 0) _door.TurnOn(SOL_SOCKET, SO_REUSEADDR);
        if (::bind(_door.Descriptor(), generic, size) != 0 || ::listen(_door.Descriptor(), SOMAXCONN) != 0 ||
            ::getsockname(_door.Descriptor(), generic, &size) != 0) {
            throw std::system_error(errno, std::generic_category(), "The stand-in can not listen");
        }
        // Only now: set before binding to port 0, it could give two servers one port. It lets a successor take ours.
        _door.TurnOn(SOL_SOCKET, SO_REUSEADDR);
        // getsockname has overwritten the address, so for port 0 this is the port that the system
        // chose.
        port = ntohs(address.sin_port);
        // Started last, because the thread uses the other members at once and a constructor that
        // throws must not leave it running.
        _acceptor = std::thread([this] { accept_all(); });
    }

    // The order matters: without Close the acceptor would stay in accept. Once it is joined,
    // nothing else changes the list, which can then be walked without the lock.
    ~Sockets() {
        Close();
        _acceptor.join();
        for (Connection& connection : _connections) connection.thread.join();
    }

    // Under the lock, a connection accepted at the same moment is either in the list and broken
    // here, or its acceptor finds _closed set and drops it. Descriptors are shut down but stay
    // open, so their numbers can not be reused while threads still work with them.
    void Close() {
        const std::lock_guard lock(_mutex);
        _closed = true;
        _door.Break();
        for (const Connection& connection : _connections) connection.socket.Break();
    }

    int port = 0;
    std::optional<TlsIdentity> tls;

private:
    // Kept in a std::list because serve holds a reference, which must stay valid while other
    // connections come and go.
    struct Connection {
        explicit Connection(Socket accepted) : socket(std::move(accepted)) {}

        Socket socket;
        std::thread thread;
        std::atomic<bool> done = false;
    };

    void accept_all() {
        for (;;) {
            // Waits without the lock, or Close could not get it.
            Socket socket(::accept4(_door.Descriptor(), nullptr, nullptr, SOCK_CLOEXEC));
            const std::lock_guard lock(_mutex);
            if (_closed) return;
            if (socket.Descriptor() >= 0) {
                Connection& connection = _connections.emplace_back(std::move(socket));
                connection.thread = std::thread([this, &connection] { serve(connection); });
            }
            // Finished connections are cleared when the next accept returns. The join waits for
            // what serve still destroys after setting done, such as its TLS session.
            _connections.remove_if([](Connection& connection) {
                if (!connection.done) return false;
                connection.thread.join();
                return true;
            });
        }
    }

    void serve(Connection& connection) {
        connection.socket.TurnOn(IPPROTO_TCP, TCP_NODELAY);
        // The handshake runs on the connection's own thread, so a slow client does not hold up the
        // acceptor. If it fails, the session is null and no request is read.
        const TlsSession session = tls ? tls->Accept(connection.socket.Descriptor()) : nullptr;
        if (session || !tls) {
            Wire wire(connection.socket, session.get());
            _protocol.Converse(wire);
        }
        // The descriptor stays open until the connection is cleared, so the client learns of the
        // end through this.
        connection.socket.Break();
        connection.done = true;
    }

    Protocol _protocol;
    Socket _door;
    std::mutex _mutex;
    bool _closed = false;
    std::list<Connection> _connections;
    std::thread _acceptor;
};

Listener::Listener(const Options& options, Handler handler)
    : _sockets(std::make_unique<Sockets>(options, std::move(handler))) {}

// Defined here because unique_ptr needs the complete Sockets to delete it.
Listener::~Listener() = default;

int Listener::Port() const {
    return _sockets->port;
}

std::string Listener::Certificate() const {
    return _sockets->tls ? _sockets->tls->CertificatePem() : "";
}

void Listener::Close() {
    _sockets->Close();
}

}  // namespace standin

#ifdef __SANITIZE_THREAD__
// cpp-httplib is not instrumented, so the sanitizer cannot see the guards of its function-local statics and takes two
// simultaneous first requests for a race. This covers only the library's own calls of memcmp and the like.
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions() {
    return "called_from_lib:libcpp-httplib.so\n";
}
#endif

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "standin/exchange.h"
#include "standin/server.h"

namespace standin {

/// A reply and how it goes out.
struct Delivery {
    enum class Manner { Whole, Half, None };

    std::shared_ptr<const Reply> reply;
    Manner manner = Manner::Whole;
};

/// HTTP or HTTPS on the loopback interface. cpp-httplib reads and writes the messages, but the sockets are ours: that
/// lets a connection be broken at will, gives each its own thread, and ends them all without waiting for a time-out.
class Listener {
public:
    /// Called on the connection's thread, with all of the request but its `path`.
    using Handler = std::function<Delivery(Request)>;

    Listener(const Options& options, Handler handler);
    ~Listener();

    int Port() const;
    std::string Certificate() const;
    /// Refuses new connections and breaks the open ones. The destructor waits for their handlers.
    void Close();

private:
    class Sockets;
    std::unique_ptr<Sockets> _sockets;
};

}  // namespace standin

#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace bench {

/// A process forked from this one, which must have no other thread. It lives no longer than this object or its parent.
class Child {
public:
    using Report = std::function<void(const std::string&)>;

    /// The child runs `work`, which reports one line. What it throws goes to standard error.
    explicit Child(const std::function<void(const Report&)>& work);
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child();

    /// Waits for the line. Throws when the child ends without it.
    std::string Line() const;

private:
    pid_t _pid = 0;
    int _pipe = -1;
};

}  // namespace bench

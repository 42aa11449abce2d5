#pragma once

#include <atomic>
#include <stop_token>

#include "foundation/names.h"

namespace Vantrel::Qor {
namespace Objects {

/// The base of the object model and the facade: an abort flag per object, and the process-wide shutdown flag. Both may
/// be set from any thread.
class ObjectBase {
public:
    ObjectBase() = default;
    ObjectBase(const ObjectBase& other) noexcept : _abort(other._abort.load()) {}
    ObjectBase& operator=(const ObjectBase& other) noexcept {
        _abort = other._abort.load();
        return *this;
    }
    virtual ~ObjectBase() = default;

    /// For good; later copies are aborted too.
    void Abort() { _abort = true; }

    /// Makes every object's next check fail, until a native facade is constructed.
    static void Shutdown();

    /// For the constructor of the native facade.
    static void ClearShutdown();

    /// Stopped from Shutdown until the next ClearShutdown: for a wait that no check between steps can end, such as
    /// that for a server which does not answer.
    static std::stop_token ShutdownToken();

    /// Raises "ERR_SHUTDOWN" or "ERR_ABORT" when that flag is set. Cheap enough for inner loops.
    void check_abort(Section section) const {
        if (_shutdown || _abort) raise_stop(section);
    }

private:
    [[noreturn]] void raise_stop(Section section) const;

    static std::atomic<bool> _shutdown;
    std::atomic<bool> _abort = false;
};

class SerializableBase : public ObjectBase {
public:
    /// Writes the member "Version" into the object that a rapidjson writer has open.
    template <class Writer>
    static void WriteVersion(Writer& writer) {
        writer.Key("Version");
        writer.String(SerializationVersion.data(), static_cast<unsigned>(SerializationVersion.size()));
    }
};

}  // namespace Objects

namespace Definitions {

class SerializableBaseDefn : public Objects::SerializableBase {};

class BaseDefn : public Objects::ObjectBase {};

}  // namespace Definitions
}  // namespace Vantrel::Qor

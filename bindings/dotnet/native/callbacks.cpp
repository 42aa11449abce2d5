#include "native/callbacks.h"

#include <exception>

#include "native/crossing.h"

namespace Vantrel::Qor::Interop {

using namespace QorObjects;

namespace {

/// What a .NET function leaves behind, through qor_reply_object or qor_reply_failure.
struct Reply {
    Handle object;
    std::exception_ptr failure;
};

using Invoke = void (*)(Callback callback, const void* argument, Reply* reply);

Invoke g_invoke = nullptr;

Handle call(Callback callback, const void* argument) {
    Reply reply;
    g_invoke(callback, argument, &reply);
    if (reply.failure) std::rethrow_exception(reply.failure);
    return reply.object;
}

template <class T>
std::shared_ptr<T> call_for(Callback callback, const void* argument) {
    Handle object = call(callback, argument);
    std::shared_ptr<T> result;
    if (object) Decode(&object, result);
    return result;
}

class HostStream : public OutputStream {
public:
    HostStream(Callback write, Callback flush) : _write(write), _flush(flush) {}

    void Write(const char* data, std::size_t size) override { call(_write, Pack({data, size}).data()); }
    void Flush() override { call(_flush, nullptr); }

private:
    Callback _write;
    Callback _flush;
};

class HostViews : public PublishedViewCallbacks {
public:
    HostViews(Callback find, Callback columns, Callback defn) : _find(find), _columns(columns), _defn(defn) {}

    std::shared_ptr<QorPublishedView> GetPublishedView(const std::string& tableName) override {
        return call_for<QorPublishedView>(_find, Pack(tableName).data());
    }
    std::shared_ptr<QorDataColumnInfos> GetViewColumns(const std::shared_ptr<QorPublishedView>& view) override {
        return call_for<QorDataColumnInfos>(_columns, Encode(view));
    }
    std::shared_ptr<QorViewDefn> GetViewDefn(const std::shared_ptr<QorPublishedView>& view) override {
        return call_for<QorViewDefn>(_defn, Encode(view));
    }

private:
    Callback _find;
    Callback _columns;
    Callback _defn;
};

}  // namespace

std::shared_ptr<QorView> GetView(Corlen& corlen, const std::shared_ptr<QorViewDefn>& defn, Callback created) {
    return corlen.GetView(defn, [created](const std::shared_ptr<QorBase>& object) { call(created, Encode(object)); });
}

void ViewBySql(Corlen& corlen, const std::string& sql, Callback write, Callback flush, Callback find, Callback columns,
               Callback defn, const std::shared_ptr<Managed::RequestContextNet>& context) {
    HostStream stream(write, flush);
    HostViews views(find, columns, defn);
    corlen.QorViewBySql(sql, stream, views, context);
}

extern "C" {

QOR_API void qor_connect_callbacks(Invoke invoke) {
    g_invoke = invoke;
}

QOR_API void qor_reply_object(Reply* reply, const Handle* object) {
    if (object) reply->object = *object;
}

QOR_API void qor_reply_failure(Reply* reply, std::int32_t number, Text message) {
    try {
        std::string text;
        Decode(message, text);
        throw HostFailure(number, text);
    } catch (...) {
        reply->failure = std::current_exception();
    }
}
}

}  // namespace Vantrel::Qor::Interop

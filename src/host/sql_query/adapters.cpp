/*
 * Runs a view query for a caller that has a standard stream and function objects rather than the
 * library's own interfaces. StandardStream turns a failed write or flush into an exception, and
 * FunctionCallbacks passes each request for a view, its columns or its definition to the matching
 * function. The overload at the end builds both on its stack and hands them to the other
 * QorViewBySql, so neither may be kept beyond that call.
 */
#include <ostream>

#include "host/boundary.h"
#include "qor/corlen.h"

namespace Vantrel::Qor {

using namespace QorObjects;

namespace {

class StandardStream : public OutputStream {
public:
    explicit StandardStream(std::ostream& stream) : _stream(stream) {}

    void Write(const char* data, std::size_t size) override {
        // A standard stream by default only sets a flag when it fails, so without this check the
        // query would go on writing to a stream that takes nothing.
        check(_stream.write(data, static_cast<std::streamsize>(size)));
    }
    void Flush() override { check(_stream.flush()); }

private:
    static void check(const std::ostream& stream) {
        if (!stream) throw std::ios_base::failure("The output stream cannot be written.");
    }

    std::ostream& _stream;
};

struct FunctionCallbacks : PublishedViewCallbacks {
    using View = std::shared_ptr<QorPublishedView>;

    View GetPublishedView(const std::string& tableName) override { return call(find, "GetPublishedView", tableName); }
    std::shared_ptr<QorDataColumnInfos> GetViewColumns(const View& view) override {
        return call(columns, "GetViewColumns", view);
    }
    std::shared_ptr<QorViewDefn> GetViewDefn(const View& view) override { return call(defn, "GetViewDefn", view); }

    // An empty function goes to Required as null, together with the callback's name. This happens
    // at the call and not when the query starts, so a function that the query does not need may
    // stay empty.
    template <class Result, class Argument>
    static Result call(const std::function<Result(const Argument&)>& function, const char* name,
                       const Argument& argument) {
        return Managed::Required(function ? &function : nullptr, name)(argument);
    }

    std::function<View(const std::string&)> find;
    std::function<std::shared_ptr<QorDataColumnInfos>(const View&)> columns;
    std::function<std::shared_ptr<QorViewDefn>(const View&)> defn;
};

}  // namespace

void Corlen::QorViewBySql(
    const std::string& Sql, std::ostream& Output,
    const std::function<std::shared_ptr<QorPublishedView>(const std::string&)>& GetPublishedView,
    const std::function<std::shared_ptr<QorDataColumnInfos>(const std::shared_ptr<QorPublishedView>&)>& GetViewColumns,
    const std::function<std::shared_ptr<Hashtable>(const std::shared_ptr<QorPublishedView>&,
                                                   const std::shared_ptr<QorRow>&)>& /*GetMappedValues*/,
    const std::function<std::shared_ptr<QorViewDefn>(const std::shared_ptr<QorPublishedView>&)>& GetViewDefn,
    const std::shared_ptr<Managed::RequestContextNet>& Context) {
    StandardStream stream(Output);
    FunctionCallbacks callbacks;
    callbacks.find = GetPublishedView;
    callbacks.columns = GetViewColumns;
    callbacks.defn = GetViewDefn;
    QorViewBySql(Sql, stream, callbacks, Context);
}

}  // namespace Vantrel::Qor

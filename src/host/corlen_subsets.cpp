/*
 * Serves the subset calls of Corlen: reading a subset with its members, reading its definition or
 * single properties, and creating, patching, saving, emptying and deleting it. A read with members
 * turns the host definition into a native one, queries the facade and copies the answer back to
 * host objects within one Translated block. The other operations hand a facade method and its
 * arguments to `_state->Call`. Host definitions are converted before either path is entered, so
 * the facade works on a native object built for that one call.
 */
#include <typeinfo>

#include "foundation/format.h"
#include "host/copy_definitions.h"
#include "host/copy_members.h"
#include "host/corlen_state.h"
#include "platform/clock.h"
#include "platform/process.h"

namespace Vantrel::Qor {

using namespace Managed;
using namespace QorObjects;

namespace {

// Without options the defaults of the native QueryOptions stand. Given options overwrite both Top
// and Skip, even if the caller set just one of them.
QueryOptions CopyQueryOptions(const std::optional<QorQueryOptions>& opts) {
    QueryOptions options;
    if (opts) {
        options.Top = opts->Top;
        options.Skip = opts->Skip;
    }
    return options;
}

// The callers below evaluate this as an argument, so the conversion is finished before read_subset
// or `_state->Call` starts.
std::shared_ptr<Definitions::SubsetDefn> native_defn(const std::shared_ptr<QorSubsetDefn>& defn) {
    return std::make_shared<Definitions::SubsetDefn>(CopySubsetDefn(Required(defn, "defn")));
}

// The query and the copying share one Translated block, so a failure in either passes through the
// same translation. The shared pointer `defn` also keeps the definition alive for MembersToHost,
// which gets it as a raw pointer.
std::shared_ptr<QorSubset> read_subset(Facade& facade, const Reporter& reporter,
                                       const std::shared_ptr<Definitions::SubsetDefn>& defn,
                                       const std::optional<QorQueryOptions>& opts) {
    return Translated([&] {
        const auto subset = facade.GetSubset(defn, CopyQueryOptions(opts));
        // The clock starts after the facade has answered, so the time written to standard error
        // covers the copying alone and not the query.
        const std::int64_t start = Platform::ClockMilliseconds();
        auto host = MembersToHost(reporter, defn.get()).CopySubset(*subset);
        Platform::WriteToStandardError(Utils::format("Marshal: %f\n", Platform::SecondsSince(start)));
        return host;
    });
}

}  // namespace

// typeid on a reference yields the dynamic type, so a subset definition passed through a base
// pointer still reaches the subset overload. The test is for the exact type: an object of a class
// derived from QorSubsetDefn takes the dimension path. The cast is also what selects the other
// overload; without it this method would call itself.
std::shared_ptr<QorSubset> Corlen::GetSubset(const std::shared_ptr<QorDimensionDefn>& defn,
                                             const std::optional<QorQueryOptions>& opts) {
    const QorDimensionDefn& dimension = Required(defn, "defn");
    if (typeid(dimension) == typeid(QorSubsetDefn))
        return GetSubset(std::static_pointer_cast<QorSubsetDefn>(defn), opts);
    // read_subset takes subset definitions only, so the converted dimension definition becomes the
    // base for one.
    const auto native = std::make_shared<Definitions::SubsetDefn>(CopyDimensionDefn(dimension));
    return read_subset(*_state->RequireFacade(), _state->GetReporter(), native, opts);
}

std::shared_ptr<QorSubset> Corlen::GetSubset(const std::shared_ptr<QorSubsetDefn>& defn,
                                             const std::optional<QorQueryOptions>& opts) {
    return read_subset(*_state->RequireFacade(), _state->GetReporter(), native_defn(defn), opts);
}

std::shared_ptr<QorSubset> Corlen::GetSubset(const std::shared_ptr<QorDimensionDefn>& defn) {
    // A default QorQueryOptions is passed and not an empty optional, so CopyQueryOptions does copy
    // its Top and Skip over the native defaults.
    return GetSubset(defn, QorQueryOptions());
}

std::shared_ptr<QorSubset> Corlen::GetSubset(const std::shared_ptr<QorSubsetDefn>& defn) {
    return GetSubset(defn, QorQueryOptions());
}

std::shared_ptr<QorSubsetDefn> Corlen::GetSubsetDefn(const std::string& DimName, const std::string& HierarchyName,
                                                     const std::string& SubsetName, bool PrivateSubset) {
    const auto defn = _state->Call(&Facade::GetSubsetDefn, DimName, HierarchyName, SubsetName, PrivateSubset);
    // The language pointer comes from a temporary that lives until the end of this statement, long
    // enough for the copying but not for keeping the pointer.
    return CopySubsetDefn(*defn, _state->language->GetObject().get());
}

std::string Corlen::TM1SubsetExpressionGet(const std::string& DimName, const std::string& HierarchyName,
                                           const std::string& SubsetName, bool PrivateSubset) {
    return _state->Call(&Facade::GetSubsetExpression, DimName, HierarchyName, SubsetName, PrivateSubset);
}

std::string Corlen::TM1SubsetAliasGet(const std::string& DimName, const std::string& HierarchyName,
                                      const std::string& SubsetName, bool PrivateSubset) {
    return _state->Call(&Facade::GetSubsetAlias, DimName, HierarchyName, SubsetName, PrivateSubset);
}

std::int32_t Corlen::TM1SubsetSizeGet(const std::string& DimName, const std::string& HierarchyName,
                                      const std::string& SubsetName) {
    return _state->Call(&Facade::TM1SubsetSizeGet, DimName, HierarchyName, SubsetName);
}

bool Corlen::TM1SubsetExists(const std::string& DimName, const std::string& HierarchyName,
                             const std::string& SubsetName) {
    return _state->Call(&Facade::TM1SubsetExists, DimName, HierarchyName, SubsetName);
}

// The public and the private check are two facade methods, whereas deleting and emptying choose
// between the two kinds by a flag.
bool Corlen::TM1SubsetExistsPrivate(const std::string& DimName, const std::string& HierarchyName,
                                    const std::string& SubsetName) {
    return _state->Call(&Facade::TM1SubsetExistsPrivate, DimName, HierarchyName, SubsetName);
}

void Corlen::TM1SubsetDelete(const std::string& DimName, const std::string& HierarchyName,
                             const std::string& SubsetName, bool PrivateSubset) {
    _state->Call(&Facade::TM1SubsetDelete, DimName, HierarchyName, SubsetName, PrivateSubset);
}

// Without the flag the public subset is deleted; a private one needs the overload above.
void Corlen::TM1SubsetDelete(const std::string& DimName, const std::string& HierarchyName,
                             const std::string& SubsetName) {
    TM1SubsetDelete(DimName, HierarchyName, SubsetName, false);
}

void Corlen::TM1SubsetEmpty(const std::string& DimName, const std::string& HierarchyName, const std::string& SubsetName,
                            bool PrivateSubset) {
    _state->Call(&Facade::TM1SubsetEmpty, DimName, HierarchyName, SubsetName, PrivateSubset);
}

void Corlen::TM1SubsetSaveAs(const std::string& DimName, const std::string& HierarchyName,
                             const std::string& SrcSubsetName, const std::string& DstSubsetName) {
    _state->Call(&Facade::TM1SubsetSaveAs, DimName, HierarchyName, SrcSubsetName, DstSubsetName);
}

void Corlen::TM1SubsetCreateByDefn(const std::shared_ptr<QorSubsetDefn>& defn) {
    _state->Call(&Facade::TM1SubsetCreateByDefn, native_defn(defn));
}

void Corlen::TM1SubsetPatchByDefn(const std::shared_ptr<QorSubsetDefn>& defn) {
    _state->Call(&Facade::TM1SubsetPatchByDefn, native_defn(defn));
}

}  // namespace Vantrel::Qor

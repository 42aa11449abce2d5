/*
 * Serves the view calls of Corlen: reading views by definition or by name, and creating, writing,
 * clearing, zeroing out and deleting them. A read wraps a native ViewDefn in a request context,
 * queries the facade and copies the answer to a host view. Writing and clearing go the other way:
 * ViewToWrite makes a native view from the host's, and the facade gets it along with the converted
 * definition. Operations that need only names go straight through `_state->Call`.
 */
#include "host/copy_definitions.h"
#include "host/copy_view.h"
#include "host/corlen_state.h"
#include "objects/request_context.h"

namespace Vantrel::Qor {

using namespace Managed;
using Definitions::ViewDefn;
using QorObjects::QorView;
using QorObjects::QorViewDefn;

namespace {

// CreateView is the one caller here that passes a privacy flag; reading, writing and clearing
// convert with false.
std::shared_ptr<ViewDefn> native_defn(const std::shared_ptr<QorViewDefn>& defn, bool isPrivate = false) {
    return std::make_shared<ViewDefn>(CopyViewDefn(Required(defn, "defn"), isPrivate));
}

std::shared_ptr<QorView> read_view(Pylora::Pylora& facade, const Reporter& reporter, std::shared_ptr<ViewDefn> defn,
                                   const ObjectCreated& created) {
    const auto context = std::make_shared<Objects::ViewRequestContext>();
    context->Defn(std::move(defn));
    return Translated([&] { return CopyView(*facade.GetView(context), reporter, created); });
}

}  // namespace

// The abort check is handed over as a callback so that the copying can call it on the way.
// `update` tells it whether the view is meant for writing or for clearing.
std::shared_ptr<Objects::View> Corlen::State::ViewToWrite(const std::shared_ptr<QorView>& view, Update update) const {
    return Translated([&] {
        return CopyView(Required(view, "view"), update, GetReporter(), setup.Get()->columnSeparator,
                        [&] { check_abort(); });
    });
}

std::shared_ptr<QorView> Corlen::GetView(const std::shared_ptr<QorViewDefn>& defn) {
    // The typed empty value matters: a bare nullptr would select the overload taking a pointer,
    // which comes back here and would recurse without end.
    return GetView(defn, ObjectCreated());
}

std::shared_ptr<QorView> Corlen::GetView(const std::shared_ptr<QorViewDefn>& defn,
                                         ObjectCreatedCallback* ObjCreatedCallback) {
    if (!ObjCreatedCallback) return GetView(defn);
    // The lambda refers to this method's own parameter, so it must not be kept beyond the call.
    return GetView(defn, [&](const std::shared_ptr<QorObjects::QorBase>& obj) { ObjCreatedCallback->Invoke(obj); });
}

std::shared_ptr<QorView> Corlen::GetView(const std::shared_ptr<QorViewDefn>& defn,
                                         const ObjectCreated& ObjCreatedCallback) {
    // Converting first puts the Required check ahead of the direct use of `defn` below. A
    // definition with MDX text and no title, row or column dimensions becomes ViewType::MDX; with
    // a single row dimension it keeps the type it was converted with.
    auto native = native_defn(defn);
    // The definition of an MDX view has no axes, and a query generated from none would answer with an empty view.
    if (!native->MDX.empty() && defn->CubeDimensions()->empty()) native->ViewType = ViewType::MDX;
    return read_view(*_state->RequireFacade(), _state->GetReporter(), std::move(native), ObjCreatedCallback);
}

std::shared_ptr<QorView> Corlen::GetNativeView(const std::string& CubeName, const std::string& ViewName,
                                               bool PrivateView) {
    auto native = std::make_shared<ViewDefn>();
    native->CubeName = MarshalManagedString(CubeName);
    native->ViewName = MarshalManagedString(ViewName);
    native->IsPrivate = PrivateView;
    native->ViewType = ViewType::ServerView;
    return read_view(*_state->RequireFacade(), _state->GetReporter(), std::move(native), {});
}

std::shared_ptr<QorViewDefn> Corlen::GetViewDefn(const std::string& CubeName, const std::string& ViewName,
                                                 std::int32_t LargeSubsetThreshold, bool PrivateView) {
    const auto defn = _state->Call(&Facade::GetViewDefn, CubeName, ViewName, LargeSubsetThreshold, PrivateView);
    return CopyViewDefn(*defn, _state->language->GetObject().get());
}

void Corlen::CreateView(const std::shared_ptr<QorViewDefn>& defn, bool IsPrivate) {
    _state->Call(&Facade::CreateView, native_defn(defn, IsPrivate));
}

// The definition is optional here and a null one is passed on as null, while ClearView runs it
// through Required. In both, the definition is converted before the view.
void Corlen::WriteView(const std::shared_ptr<QorView>& view, const std::shared_ptr<QorViewDefn>& defn) {
    const auto native = defn ? native_defn(defn) : nullptr;
    _state->Call(&Facade::WriteView, native, _state->ViewToWrite(view, Update::Write));
}

void Corlen::ClearView(const std::shared_ptr<QorView>& view, const std::shared_ptr<QorViewDefn>& defn) {
    const auto native = native_defn(defn);
    _state->Call(&Facade::ClearView, native, _state->ViewToWrite(view, Update::Clear));
}

void Corlen::ZeroOutView(const std::string& CubeName, const std::string& ViewName, bool PrivateView) {
    _state->Call(&Facade::ZeroOutView, CubeName, ViewName, PrivateView);
}

void Corlen::DeleteView(const std::string& CubeName, const std::string& ViewName, bool PrivateView) {
    _state->Call(&Facade::TM1ViewDelete, CubeName, ViewName, PrivateView);
}

}  // namespace Vantrel::Qor

/*
 * Reads, writes, clears and deletes views, mostly by giving the client to a View or ViewDefn and
 * letting that object do the work. Deleting a view and freeing a cellset go straight to the
 * client. ZeroOutView takes a longer path: it writes a small process, creates it on the server and
 * then executes it by name.
 */
#include "definitions/process_defn.h"
#include "facade/guard.h"
#include "facade/pylora.h"
#include "foundation/strings.h"
#include "objects/view.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Pylora {
namespace {

/// A text constant for the code of a process definition, which takes its backslashes doubled.
std::string process_literal(const std::string& text) {
    // Quotes are doubled for the string constant and backslashes for the definition: the text
    // A'B\C becomes 'A''B\\C', outer quotes included.
    return "'" + Utils::replaceString(Utils::replaceString(text, "'", "''"), "\\", "\\\\") + "'";
}

}  // namespace

std::shared_ptr<Objects::View> Pylora::GetView(const std::shared_ptr<Objects::ViewRequestContext>& context) {
    return traced(here(), [&] {
        auto view = std::make_shared<Objects::View>();
        view->SetAPI(_api);
        // Parsing and inserting can take longer than the request did.
        const std::stop_callback abortWithClient(_api->AbortToken(), [&] { view->Abort(); });
        // If the token was stopped already, the callback has run by now, during its construction.
        // It is unregistered when the lambda ends, so a later abort does not reach a view that was
        // handed out.
        view->GetView(context);
        return view;
    });
}

void Pylora::FreeCellset(const std::string& cellsetId) {
    // Runs without Guard or traced, so an error of the client reaches the caller as it is.
    _api->CellsetDelete(cellsetId);
}

std::unique_ptr<Definitions::ViewDefn> Pylora::GetViewDefn(const std::string& cube, const std::string& view,
                                                           int32_t largeSubsetThreshold, bool isPrivate) {
    const Site site = here();
    return traced(site, [&] {
        return Guard(site, Section::Views, "ERR_VIEW_DEFINITION_READFAILED", cube, view).Run([&] {
            auto defn = std::make_unique<Definitions::ViewDefn>();
            // Get takes only the two names, so the flag, the threshold and the client have to be
            // set first.
            defn->IsPrivate = isPrivate;
            defn->LargeSubsetThreshold = largeSubsetThreshold;
            defn->SetAPI(_api);
            defn->Get(cube, view);
            return defn;
        });
    });
}

void Pylora::CreateView(const std::shared_ptr<Definitions::ViewDefn>& defn) {
    traced(here(), [&] {
        Objects::View view;
        view.SetAPI(_api);
        view.CreateView(defn);
    });
}

void Pylora::WriteView(const std::shared_ptr<Definitions::ViewDefn>& defn, const std::shared_ptr<Objects::View>& view) {
    traced(here(), [&] {
        // The view is the caller's object and is bound to this facade's client before each write.
        // It must exist, even when `defn` is empty.
        view->SetAPI(_api);
        view->WriteView(defn);
    });
}

void Pylora::ClearView(const std::shared_ptr<Definitions::ViewDefn>& defn, const std::shared_ptr<Objects::View>& view) {
    traced(here(), [&] {
        view->SetAPI(_api);
        view->ClearView(defn);
    });
}

void Pylora::ZeroOutView(const std::string& cube, const std::string& view, bool isPrivate) {
    // A process sees public views only: it would clear the public view of the same name.
    if (isPrivate) ProcessReporter().Raise(here(), Section::Views, "ERR_NOTIMPLEMENTED");

    Guard(here(), Section::Views, "ERR_VIEW_CLEARFAILED", view, cube).Run([&] {
        Definitions::ProcessDefn process;
        // The random ending keeps apart the processes of calls that clear the same view at the
        // same time.
        process.Name = "ViewZeroOut - " + view + " - " + Utils::RandomString(10);
        process.Prolog = "#****Begin: Generated Statements***\n#****End: Generated Statements****\n\n";
        // For cube Sales and view Year's Plan this adds ViewZeroOut('Sales', 'Year''s Plan');
        process.Prolog += "ViewZeroOut(" + process_literal(cube) + ", " + process_literal(view) + ");";
        // No data source is needed, since the Prolog does all the work.
        process.Datasource->Type = "None";
        process.IsTemporary = true;
        process.SetAPI(_api);
        try {
            process.TM1ProcessCreate();
        } catch (const Utils::Error& error) {
            // When only the reply was lost the process is there, and nobody else knows its name.
            if (error.code != "ERR_TM1_ERROR") process.CreatedOnServer.Set();
            // The error goes on to the Guard in either case, and the process is not executed.
            throw;
        }
        // Needs the process to exist under this name, so it follows the creation. No parameters
        // are passed, as both names are already in the Prolog.
        _api->ProcessExecute(process.Name, "{}");
    });
}

void Pylora::TM1ViewDelete(const std::string& cube, const std::string& view, bool isPrivate) {
    Guard(here(), Section::Views, "ERR_VIEW_DELETEFAILED", view, cube).Run([&] {
        _api->ViewDelete(cube, view, isPrivate);
    });
}

}  // namespace Vantrel::Qor::Pylora

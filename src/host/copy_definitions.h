#pragma once

#include <memory>

#include "definitions/subset_defn.h"
#include "definitions/view_defn.h"
#include "foundation/language.h"
#include "qor/definitions.h"

namespace Vantrel::Qor::Managed {

// From the host. Names stay as the host wrote them; a null item or mapping type throws NullReferenceError.

Definitions::ViewDefn CopyViewDefn(const QorObjects::QorViewDefn& defn, bool is_private);
Definitions::SubsetDefn CopyDimensionDefn(const QorObjects::QorDimensionDefn& defn);
Definitions::SubsetDefn CopySubsetDefn(const QorObjects::QorSubsetDefn& defn);

// To the host. `language` gives the attribute keywords, and may be null.

std::shared_ptr<QorObjects::QorViewDefn> CopyViewDefn(const Definitions::ViewDefn& defn,
                                                      const Utils::Language* language);
std::shared_ptr<QorObjects::QorSubsetDefn> CopySubsetDefn(const Definitions::SubsetDefn& defn,
                                                          const Utils::Language* language);

}  // namespace Vantrel::Qor::Managed

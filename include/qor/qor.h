#pragma once

/// The whole host interface.
///
/// - Every text is UTF-8 and ends at its first zero byte; only a document's content passes byte for byte.
/// - A `std::string` does not tell null from empty, so a host language's null becomes the empty text there. Where the
///   two differ, the type is `NullableString`.
/// - Objects and lists are held by `std::shared_ptr`. A null one where one is needed raises `NullReferenceError`.
/// - A failure of the library or the server is thrown as `QorError`. What a host's callback throws passes unchanged.

#include "qor/applications.h"
#include "qor/base.h"
#include "qor/callbacks.h"
#include "qor/config.h"
#include "qor/corlen.h"
#include "qor/database_callbacks.h"
#include "qor/definitions.h"
#include "qor/errors.h"
#include "qor/extensions.h"
#include "qor/holders.h"
#include "qor/listings.h"
#include "qor/logging.h"
#include "qor/members.h"
#include "qor/processes.h"
#include "qor/server.h"
#include "qor/views.h"

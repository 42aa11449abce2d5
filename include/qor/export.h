#pragma once

/// Marks what the shared library exports; everything else in it is hidden.
#ifdef SWIG
#define QOR_API
#else
#define QOR_API __attribute__((visibility("default")))
#endif

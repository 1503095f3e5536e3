/*
 * Hands out the version text compiled in as KW_APP_VERSION.
 */
#include "app/AppVersion.h"

#ifndef KW_APP_VERSION
#error "KW_APP_VERSION is set by the build (the project version)"
#endif

namespace kw {

const char* AppVersion() {
    return KW_APP_VERSION;
}

}  // namespace kw

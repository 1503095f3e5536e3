#pragma once

namespace kw {

// The application's version text ("0.1.0"), the project version of the build. The content
// build writes it into the version record, and start-up compares the storage's record with it.
const char* AppVersion();

}  // namespace kw

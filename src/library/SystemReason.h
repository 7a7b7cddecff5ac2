#pragma once
// Why the system refused a file operation, in Polish (the system's own texts are English
// here): one table for every message that names a reason.

#include <string>
#include <system_error>

namespace lexoria {

// A sentence: "Brak miejsca na dysku."
std::string SystemReason(int code);
// The same for an error code, without the full stop, to follow a colon in a message.
std::string SystemReason(const std::error_code& ec);

} // namespace lexoria

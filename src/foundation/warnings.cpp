#include "foundation/warnings.h"

#include "core/printable.h"

namespace fxkit {

void Warnings::warn(const std::string& message) {
  ++count_;
  // Warnings quote outside text (file names, keys): never raw to a terminal.
  if (out_) *out_ << "fxkit: warning: " << printable(message) << "\n" << std::flush;
}

}  // namespace fxkit

#pragma once
// The preview apps' host: an in-process stand-in for the host application that declares the module's
// host class with every callback and prints each call the moment it arrives, as one line
// "host: onLoadCarProgress(0.5)". Calls may arrive on any thread; lines never interleave.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/host/InProcessHost.h"

namespace Showroom::Preview {

// The callbacks the module sends to the host class, and the listener registration.
const std::vector<std::string>& hostMethods();

// One call as printed: "onLoadCarError(\"Load x failed\")"; floats with up to six significant digits.
std::string describeCall(const Platform::InProcessHost::Call& call);

// A host with the module's host class, printing to `out` (which must outlive the host); null prints
// nothing (the calls are still recorded).
std::shared_ptr<Platform::InProcessHost> makePrintingHost(std::ostream* out);

}  // namespace Showroom::Preview

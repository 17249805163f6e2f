#pragma once

namespace qh {

class KVQAppDelegate;

/// Wires the libraries to one another and to the delegate. What reaches out to the desktop is left to `main`.
void installShellPorts(KVQAppDelegate &delegate);

} // namespace qh

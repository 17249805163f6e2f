#pragma once

namespace qh {

/// Sets the variables that the web engine reads when it is first loaded: drawing in software, which spares the window
/// being made anew for the GPU and works without a screen, and no sandbox as root, where it refuses to run. A program
/// calls it before it starts any thread, since the environment cannot be changed while other threads may read it.
/// Later calls change nothing.
void prepareWebEngineEnvironment();

} // namespace qh

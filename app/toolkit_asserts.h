#pragma once

namespace korvane {

// From now on a failed assertion of the toolkit is written to standard error
// and the program goes on. The toolkit's own dialog would offer "Stop",
// which ends the program and loses the plan.
void reportToolkitAssertsOnStderr();

}  // namespace korvane

#pragma once
// The priority of the calling thread: background work that nobody waits
// for (reading caches at start-up) runs at the lowest priority so that it
// never takes time from typing.

namespace platform {

// Lowers the calling thread to the idle priority; false when the system
// refused (the thread then runs at its normal priority).
bool LowerCurrentThreadPriority();

}  // namespace platform

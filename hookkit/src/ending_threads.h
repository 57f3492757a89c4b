// Windows: threads that have begun to end. Each thread tells the engine on its way out, before
// its last steps; under Wine those steps run with the thread's signals blocked, where it can no
// longer stop, so a hold must not wait for it.
#pragma once

namespace hookkit::os {

// Whether the thread with this id has begun to end while this module was loaded.
bool has_begun_to_end(unsigned long thread_id);
// The id is no longer listed: its thread has ended, and the id may go to a new thread.
void forget_ending_thread(unsigned long thread_id);

}  // namespace hookkit::os

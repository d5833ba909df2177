// Lets a test act once another thread of the process is blocked waiting for bytes, instead of
// guessing how long that takes.
#pragma once

#include <sys/types.h>

// True once `thread` (a kernel thread id, from gettid) sleeps in poll: a poll sleeps only while
// none of its descriptors has anything, so the thread has taken every byte there was. False
// when that does not happen within `timeoutMs`.
bool WaitUntilSleepingInPoll(pid_t thread, int timeoutMs);

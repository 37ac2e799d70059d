#include "base/Sync.h"

#ifdef _WIN32
#include <windows.h>

namespace base {
namespace {

// The platform's lock and condition variable are each one pointer, zero when initialised.
static_assert(sizeof(SRWLOCK) == sizeof(void*) && sizeof(CONDITION_VARIABLE) == sizeof(void*));

PSRWLOCK Srw(void*& lock) { return reinterpret_cast<PSRWLOCK>(&lock); }
PCONDITION_VARIABLE Variable(void*& variable) { return reinterpret_cast<PCONDITION_VARIABLE>(&variable); }

}  // namespace

void Mutex::lock() noexcept { AcquireSRWLockExclusive(Srw(lock_)); }
void Mutex::unlock() noexcept { ReleaseSRWLockExclusive(Srw(lock_)); }
bool Mutex::try_lock() noexcept { return TryAcquireSRWLockExclusive(Srw(lock_)) != 0; }

void CondVar::notify_one() noexcept { WakeConditionVariable(Variable(variable_)); }
void CondVar::notify_all() noexcept { WakeAllConditionVariable(Variable(variable_)); }

// A wake-up that comes early or for nothing is fine: the callers look at their condition again.
void CondVar::Sleep(Mutex& mutex, unsigned long milliseconds) noexcept {
    SleepConditionVariableSRW(Variable(variable_), Srw(mutex.lock_), milliseconds, 0);
}

}  // namespace base

#endif

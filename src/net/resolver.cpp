// Name lookups off the main loop: the request queue, the worker threads and the answers.
#include "net/resolver.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <thread>

#include "net/test_seams.h"
#include "state_reset.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Request {
  int ticket;
  unsigned generation;
  NetAddressText text;
};

// One worker thread's lookup under way: when it started and for which search.
struct Busy {
  Clock::time_point started;
  unsigned generation;
};

struct Lookups {
  std::mutex mutex;
  std::condition_variable asked;
  std::deque<Request> requests;
  std::vector<NetLookupAnswer> answers;
  unsigned generation = 0;  // NET_ForgetLookups moves it on; older answers are dropped
  int next_ticket = 1;
  int threads = 0;
  int idle = 0;
  std::list<Busy> busy;  // one entry per worker inside a lookup
  Clock::duration give_up = std::chrono::milliseconds(NET_LOOKUP_GIVE_UP_MS);
  std::atomic<NetLookupFunction> lookup{NET_SDL_LookUpEndpoint};
  std::atomic<void (*)()> wake{nullptr};
};

// Never destroyed, and outside the modules' resettable state: a worker may be inside a lookup
// that outlasts the program (a resolver that never answers), and it must find its queue intact
// until the process is gone. A test's reset forgets the lookups instead (below).
Lookups& lookups = *new Lookups;

const bool registered = STATE_RegisterReset(ResetOrder::kCore, [] {
  NET_ForgetLookups();
  NET_SetLookupForTests(nullptr);
  NET_SetLookupGiveUpForTests(NET_LOOKUP_GIVE_UP_MS);
});

// Lookups that count against NET_LOOKUP_WORKERS: those of the current search that have not yet
// run past their give-up time. A hung lookup of an old search, or one the search has given up,
// keeps its thread but no longer holds up anything.
int CountedBusy(Clock::time_point now) {
  int counted = 0;
  for (const Busy& busy : lookups.busy) {
    if (busy.generation == lookups.generation && now - busy.started <= lookups.give_up) {
      ++counted;
    }
  }
  return counted;
}

void Work();

// Starts a worker when requests wait that no idle worker will take and the bounds allow it.
// Called with the mutex held.
void StartWorkersIfDue() {
  const Clock::time_point now = Clock::now();
  while (static_cast<int>(lookups.requests.size()) > lookups.idle &&
         lookups.threads < NET_LOOKUP_MAX_THREADS &&
         CountedBusy(now) + lookups.idle < NET_LOOKUP_WORKERS) {
    // Detached: a lookup cannot be interrupted, and closing a window or the program must not
    // wait for one.
    std::thread(Work).detach();
    ++lookups.threads;
    ++lookups.idle;  // it takes a request as soon as it runs
  }
}

// Whether a worker may take the next request now.
bool MayStart() {
  return !lookups.requests.empty() && CountedBusy(Clock::now()) < NET_LOOKUP_WORKERS;
}

void Work() {
  std::unique_lock<std::mutex> lock(lookups.mutex);
  for (;;) {
    // An idle worker waits until a request may start: idle workers left from a burst of
    // replacements must not run more lookups at once than the bound allows.
    lookups.asked.wait(lock, MayStart);
    --lookups.idle;
    const Request request = lookups.requests.front();
    lookups.requests.pop_front();
    const auto mine = lookups.busy.insert(lookups.busy.end(), {Clock::now(), request.generation});
    lock.unlock();
    const std::optional<NetEndpoint> endpoint = lookups.lookup.load()(request.text);
    lock.lock();
    lookups.busy.erase(mine);
    if (request.generation == lookups.generation) {
      lookups.answers.push_back({request.ticket, endpoint});
      if (void (*wake)() = lookups.wake.load()) {
        wake();
      }
    }
    // A worker never ends, not even one started in place of a hung one: the C library keeps a
    // resolver state per thread that a thread's end does not always give back, and the threads
    // are few (NET_LOOKUP_MAX_THREADS at most).
    ++lookups.idle;
  }
}

}  // namespace

int NET_LookUpLater(const NetAddressText& text, bool first) {
  static_cast<void>(registered);
  const std::lock_guard<std::mutex> lock(lookups.mutex);
  const int ticket = lookups.next_ticket++;
  const Request request{ticket, lookups.generation, text};
  if (first) {
    lookups.requests.push_front(request);
  } else {
    lookups.requests.push_back(request);
  }
  StartWorkersIfDue();
  lookups.asked.notify_one();
  return ticket;
}

std::vector<NetLookupAnswer> NET_LookupAnswers() {
  const std::lock_guard<std::mutex> lock(lookups.mutex);
  // A lookup that ran past its give-up time since the last call frees its place for another.
  StartWorkersIfDue();
  if (!lookups.requests.empty()) {
    lookups.asked.notify_all();
  }
  std::vector<NetLookupAnswer> answers;
  answers.swap(lookups.answers);
  return answers;
}

void NET_ForgetLookups() {
  const std::lock_guard<std::mutex> lock(lookups.mutex);
  ++lookups.generation;
  lookups.requests.clear();
  lookups.answers.clear();
}

void NET_SetLookupWakeHook(void (*hook)()) {
  lookups.wake.store(hook);
}

int NET_LookupThreadsForTests() {
  const std::lock_guard<std::mutex> lock(lookups.mutex);
  return lookups.threads;
}

void NET_SetLookupForTests(NetLookupFunction lookup) {
  lookups.lookup.store(lookup != nullptr ? lookup : NET_SDL_LookUpEndpoint);
}

void NET_SetLookupGiveUpForTests(int milliseconds) {
  const std::lock_guard<std::mutex> lock(lookups.mutex);
  lookups.give_up = std::chrono::milliseconds(milliseconds);
}

// Name lookups off the main loop: the request queue, the worker threads and the answers.
#include "net/resolver.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "net/test_seams.h"

namespace {

struct Request {
  int ticket;
  unsigned generation;
  NetAddressText text;
};

// Lookups of names that a resolver never answers can occupy this many threads and no more; the
// others wait their turn, and a hostile list cannot make threads without end.
constexpr int kMaxWorkers = 4;

struct Lookups {
  std::mutex mutex;
  std::condition_variable asked;
  std::deque<Request> requests;
  std::vector<NetLookupAnswer> answers;
  unsigned generation = 0;  // NET_ForgetLookups moves it on; older answers are dropped
  int next_ticket = 1;
  int workers = 0;
  int idle = 0;
  std::atomic<NetLookupFunction> lookup{NET_SDL_LookUpEndpoint};
  std::atomic<void (*)()> wake{nullptr};
};

// Never destroyed: the worker may be inside a lookup that outlasts the program (a resolver that
// never answers), and it must find its queue intact until the process is gone.
Lookups& lookups = *new Lookups;

void Work() {
  std::unique_lock<std::mutex> lock(lookups.mutex);
  for (;;) {
    ++lookups.idle;
    lookups.asked.wait(lock, [] { return !lookups.requests.empty(); });
    --lookups.idle;
    const Request request = lookups.requests.front();
    lookups.requests.pop_front();
    lock.unlock();
    const std::optional<NetEndpoint> endpoint = lookups.lookup.load()(request.text);
    lock.lock();
    if (request.generation != lookups.generation) {
      continue;
    }
    lookups.answers.push_back({request.ticket, endpoint});
    if (void (*wake)() = lookups.wake.load()) {
      wake();
    }
  }
}

}  // namespace

int NET_LookUpLater(const NetAddressText& text) {
  const std::lock_guard<std::mutex> lock(lookups.mutex);
  const int ticket = lookups.next_ticket++;
  lookups.requests.push_back({ticket, lookups.generation, text});
  if (static_cast<int>(lookups.requests.size()) > lookups.idle && lookups.workers < kMaxWorkers) {
    // Detached: a lookup cannot be interrupted, and closing a window or the program must not
    // wait for one.
    std::thread(Work).detach();
    ++lookups.workers;
  }
  lookups.asked.notify_one();
  return ticket;
}

std::vector<NetLookupAnswer> NET_LookupAnswers() {
  const std::lock_guard<std::mutex> lock(lookups.mutex);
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

void NET_SetLookupForTests(NetLookupFunction lookup) {
  lookups.lookup.store(lookup != nullptr ? lookup : NET_SDL_LookUpEndpoint);
}

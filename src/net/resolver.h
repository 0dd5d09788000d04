// Name lookups off the main loop: a few worker threads look names up side by side in the order
// they were asked for, and the answers are collected by polling, so that a name that a resolver
// never answers holds back neither the main loop nor the names listed after it.
//
// At most NET_LOOKUP_WORKERS lookups of the current search run at once. A lookup that has run
// past NET_LOOKUP_GIVE_UP_MS, or that belongs to a search since forgotten, stops counting
// against that bound: its thread stays (a lookup cannot be interrupted) and another starts in
// its place. A name server answers in milliseconds or waits out a time-out of seconds, so a
// lookup that has taken half a second is given up as far as the bound goes: a name that
// resolves is looked up within that of being asked for, however many names hang before it.
// (The search itself still waits for a name's answer until QUERY_LOOKUP_TIMEOUT.) Threads never
// number more than NET_LOOKUP_MAX_THREADS, whatever a list holds; past that, names wait for a
// thread to come back. Threads never end: once started, a worker waits for names until the process
// ends.
#pragma once

#include <optional>
#include <vector>

#include "net/udp.h"

inline constexpr int NET_LOOKUP_WORKERS = 4;
inline constexpr int NET_LOOKUP_MAX_THREADS = 32;
inline constexpr int NET_LOOKUP_GIVE_UP_MS = 500;

struct NetLookupAnswer {
  int ticket;                           // as NET_LookUpLater returned it
  std::optional<NetEndpoint> endpoint;  // none: the name did not resolve
};

// Queues a lookup of the text's host (with its port) and returns the ticket its answer will
// carry; `first` puts it ahead of every lookup not yet started. Never blocks.
int NET_LookUpLater(const NetAddressText& text, bool first = false);
// The answers that came in since the last call, in the order they came; also starts a worker in
// place of one whose lookup has run past its give-up time. Never blocks.
std::vector<NetLookupAnswer> NET_LookupAnswers();
// Forgets every lookup asked for so far: those not yet started are dropped, and the answers of
// those under way are thrown away when they come.
void NET_ForgetLookups();

// Called on a worker thread after each answer is ready to be collected, so that a waiting
// main loop can wake up; null removes it.
void NET_SetLookupWakeHook(void (*hook)());

// Name lookups off the main loop: a few worker threads look names up side by side in the order
// they were asked for, and the answers are collected by polling, so that a name that a resolver
// never answers holds back neither the main loop nor the names listed after it.
#pragma once

#include <optional>
#include <vector>

#include "net/udp.h"

struct NetLookupAnswer {
  int ticket;                           // as NET_LookUpLater returned it
  std::optional<NetEndpoint> endpoint;  // none: the name did not resolve
};

// Queues a lookup of the text's host (with its port) and returns the ticket its answer will
// carry. Never blocks.
int NET_LookUpLater(const NetAddressText& text);
// The answers that came in since the last call, in the order they came. Never blocks.
std::vector<NetLookupAnswer> NET_LookupAnswers();
// Forgets every lookup asked for so far: those not yet started are dropped, and the answers of
// those under way are thrown away when they come.
void NET_ForgetLookups();

// Called on a worker thread after each answer is ready to be collected, so that a waiting
// main loop can wake up; null removes it.
void NET_SetLookupWakeHook(void (*hook)());

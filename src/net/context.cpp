// Network contexts: modules polled and addressed together, and reference counting of addresses.
#include "net/context.h"

#include <algorithm>
#include <iterator>

#include "state_reset.h"
#include "system.h"
#include "zone.h"

namespace {

// The text-form limit of NET_AddrToString; the buffer keeps one spare byte.
constexpr int kAddressTextLimit = 127;

struct ContextState {
  char address_text[kAddressTextLimit + 1] = {};
};

ContextState& State() {
  return STATE_Module<ContextState, ResetOrder::kCore>();
}

bool IsBroadcast(const NetAddress* address) {
  return address == &net_broadcast_addr;
}

}  // namespace

NetContext* NET_NewContext() {
  auto* context = static_cast<NetContext*>(Z_Malloc(sizeof(NetContext), Z_TAG_STATIC, nullptr));
  std::fill(std::begin(context->modules), std::end(context->modules), nullptr);
  context->num_modules = 0;
  return context;
}

void NET_AddModule(NetContext* context, const NetModule* module) {
  if (context->num_modules >= NET_MAX_MODULES) {
    I_Error("NET_AddModule: No more modules for context");
  }
  context->modules[context->num_modules++] = module;
}

bool NET_RecvPacket(NetContext* context, NetAddress** address, NetPacket** packet) {
  for (int i = 0; i < context->num_modules; ++i) {
    if (context->modules[i]->RecvPacket(address, packet)) {
      NET_ReferenceAddress(*address);
      return true;
    }
  }
  return false;
}

void NET_SendBroadcast(NetContext* context, NetPacket* packet) {
  for (int i = 0; i < context->num_modules; ++i) {
    context->modules[i]->SendPacket(&net_broadcast_addr, packet);
  }
}

NetAddress* NET_ResolveAddress(NetContext* context, const char* text) {
  for (int i = 0; i < context->num_modules; ++i) {
    NetAddress* address = context->modules[i]->ResolveAddress(text);
    if (address != nullptr) {
      NET_ReferenceAddress(address);
      return address;
    }
  }
  return nullptr;
}

void NET_ReferenceAddress(NetAddress* address) {
  if (address == nullptr || IsBroadcast(address)) {
    return;
  }
  ++address->refcount;
}

void NET_ReleaseAddress(NetAddress* address) {
  if (address == nullptr || IsBroadcast(address)) {
    return;
  }
  --address->refcount;
  if (address->refcount < 1) {
    address->module->FreeAddress(address);
  }
}

const char* NET_AddrToString(NetAddress* address) {
  char* text = State().address_text;
  text[0] = '\0';
  address->module->AddrToString(address, text, kAddressTextLimit);
  return text;
}

void NET_SendPacket(NetAddress* address, NetPacket* packet) {
  address->module->SendPacket(address, packet);
}

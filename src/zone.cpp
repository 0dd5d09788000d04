// Tagged zone allocator: blocks with an owner back-pointer, purgable by tag.
#include "zone.h"

#include <cstdlib>

#include "state_reset.h"
#include "system.h"
#include "zone_seam.h"

namespace {

struct ZoneState {
  ZoneBlock* heads[Z_TAG_COUNT] = {};  // most recent block of each tag
  void* (*allocate)(std::size_t) = std::malloc;

  // The lists stay: the blocks they link belong to their callers, who free them later.
  void Reset() { allocate = std::malloc; }
};

ZoneState& State() {
  return STATE_Module<ZoneState, ResetOrder::kCore>();
}

void Unlink(ZoneBlock* block) {
  // No newer neighbour means the block is the head of its tag's list.
  if (block->newer != nullptr) {
    block->newer->older = block->older;
  } else {
    State().heads[block->tag] = block->older;
  }
  if (block->older != nullptr) {
    block->older->newer = block->newer;
  }
}

void Release(ZoneBlock* block) {
  // Written through on release, so the owner variable must live as long as the block.
  if (block->owner != nullptr) {
    *block->owner = nullptr;
  }
  Unlink(block);
  block->id = 0;
  std::free(block);
}

// Releases tag-8 blocks, oldest first, until `bytes` are freed; false when there were none.
bool Purge(long long bytes) {
  ZoneBlock* block = State().heads[Z_TAG_CACHE];
  if (block == nullptr) {
    return false;
  }
  while (block->older != nullptr) {
    block = block->older;
  }
  // With cached blocks of 60 bytes each, a request for 100 releases two: 100, 40, -20. Headers are
  // not counted.
  while (block != nullptr && bytes > 0) {
    ZoneBlock* newer = block->newer;
    bytes -= block->size;
    Release(block);
    block = newer;
  }
  return true;
}

ZoneBlock* HeaderOf(void* block) {
  return static_cast<ZoneBlock*>(block) - 1;
}

}  // namespace

void* Z_Malloc(int size, int tag, void** owner) {
  // The cast turns a negative tag into a huge number, so one comparison covers both ends.
  if (static_cast<unsigned>(tag) > 8 || tag == 4) {
    I_Error("Z_Malloc: attempted to allocate a block with an invalid tag: %i", tag);
  }
  if (tag >= Z_TAG_PURGE_LEVEL && owner == nullptr) {
    I_Error("Z_Malloc: an owner is required for purgable blocks");
  }
  // Must come before the conversion to std::size_t, which would make a negative size enormous.
  if (size < 0) {
    I_Error("Z_Malloc: failed on allocation of %i bytes", size);
  }
  const std::size_t total = sizeof(ZoneBlock) + static_cast<std::size_t>(size);
  void* memory = nullptr;
  while ((memory = State().allocate(total)) == nullptr) {
    if (!Purge(size)) {
      I_Error("Z_Malloc: failed on allocation of %i bytes", size);
    }
  }
  auto* header = static_cast<ZoneBlock*>(memory);
  header->id = ZONEID;
  header->tag = tag;
  header->size = size;
  header->owner = owner;
  header->newer = nullptr;
  header->older = State().heads[tag];
  if (header->older != nullptr) {
    header->older->newer = header;
  }
  State().heads[tag] = header;
  void* user = header + 1;
  if (owner != nullptr) {
    *owner = user;
  }
  return user;
}

void Z_Free(void* block) {
  if (block != nullptr && HeaderOf(block)->id == ZONEID) {
    Release(HeaderOf(block));
    return;
  }
  I_Error("Z_Free: freed a pointer without ZONEID");
}

const ZoneBlock* Z_Head(int tag) {
  if (tag < 0 || tag >= Z_TAG_COUNT) {
    return nullptr;
  }
  return State().heads[tag];
}

void Z_SetAllocator(void* (*allocate)(std::size_t)) {
  State().allocate = allocate != nullptr ? allocate : std::malloc;
}

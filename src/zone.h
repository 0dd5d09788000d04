// Tagged zone allocator: blocks with an owner back-pointer, purgable by tag.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::uint32_t ZONEID = 0x1D4A11;  // 1919505

// Tags 0 to 8 except 4 are valid; 7 and 8 are purgable and need an owner; 8 is purged first
// when an allocation fails. Every allocation of this program uses Z_TAG_STATIC.
inline constexpr int Z_TAG_STATIC = 1;
inline constexpr int Z_TAG_PURGE_LEVEL = 7;
inline constexpr int Z_TAG_CACHE = 8;
inline constexpr int Z_TAG_COUNT = 9;

// Header placed in front of every block, allocated together with it. Aligned so that the user
// part behind it is suitably aligned for any type.
struct alignas(alignof(std::max_align_t)) ZoneBlock {
  std::uint32_t id;  // always ZONEID
  std::int32_t tag;
  std::int32_t size;  // bytes of the user part
  void** owner;       // caller's pointer variable that refers to the block, or null
  ZoneBlock* newer;   // block allocated after this one with the same tag
  ZoneBlock* older;   // block allocated before this one with the same tag
};

// Allocates `size` bytes with `tag`; stores the block's address in *owner when given. Fatal on
// an invalid tag, a purgable tag without owner, or when memory cannot be found even after
// purging tag 8.
void* Z_Malloc(int size, int tag, void** owner);
// Releases a block from Z_Malloc, clearing its owner's variable. Fatal when `block` does not
// carry the zone identifier.
void Z_Free(void* block);

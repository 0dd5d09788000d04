// Tests of the zone allocator: headers, tag lists, owners, purging and its fatal errors.
#include "zone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "zone_seam.h"

namespace {

// Checks Z_Malloc and Z_Free by what they leave in block headers, tag lists and owner pointers.
// HeaderOf steps back one ZoneBlock from the pointer a caller holds, and Z_Head with the `older`
// links walks a tag from its newest block. The purge tests swap in allocators that refuse memory,
// which forces cache blocks out. Fatal calls run in a child process that must end with status 255.
const ZoneBlock* HeaderOf(const void* block) {
  return static_cast<const ZoneBlock*>(block) - 1;
}

// Tag-8 blocks present, oldest first.
std::vector<const ZoneBlock*> CacheOldestFirst() {
  std::vector<const ZoneBlock*> blocks;
  for (const ZoneBlock* b = Z_Head(Z_TAG_CACHE); b != nullptr; b = b->older) {
    // The list runs from newest to oldest, so inserting at the front turns it round.
    blocks.insert(blocks.begin(), b);
  }
  return blocks;
}

class ZoneTest : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT as well, so a refusing allocator does not reach the next test.
  void TearDown() override { Z_SetAllocator(nullptr); }
};

TEST_F(ZoneTest, BlockCarriesHeaderAndIsAligned) {
  void* block = Z_Malloc(24, Z_TAG_STATIC, nullptr);
  const ZoneBlock* header = HeaderOf(block);
  EXPECT_EQ(header->id, 1919505u);
  EXPECT_EQ(header->tag, 1);
  EXPECT_EQ(header->size, 24);
  EXPECT_EQ(header->owner, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
  EXPECT_EQ(Z_Head(Z_TAG_STATIC), header);
  Z_Free(block);
  EXPECT_EQ(Z_Head(Z_TAG_STATIC), nullptr);
}

TEST_F(ZoneTest, ListsLinkNewestToOldestPerTag) {
  void* a = Z_Malloc(1, 1, nullptr);
  void* b = Z_Malloc(2, 1, nullptr);
  // A block of another tag between b and c shows that lists are kept apart: tag 1 must read c, b,
  // a without it.
  void* other = Z_Malloc(3, 2, nullptr);
  void* c = Z_Malloc(4, 1, nullptr);
  EXPECT_EQ(Z_Head(1), HeaderOf(c));
  EXPECT_EQ(HeaderOf(c)->older, HeaderOf(b));
  EXPECT_EQ(HeaderOf(b)->newer, HeaderOf(c));
  EXPECT_EQ(HeaderOf(b)->older, HeaderOf(a));
  EXPECT_EQ(HeaderOf(a)->older, nullptr);
  EXPECT_EQ(Z_Head(2), HeaderOf(other));

  Z_Free(b);  // from the middle
  EXPECT_EQ(HeaderOf(c)->older, HeaderOf(a));
  EXPECT_EQ(HeaderOf(a)->newer, HeaderOf(c));
  Z_Free(c);  // the head: it moves to the older block
  EXPECT_EQ(Z_Head(1), HeaderOf(a));
  EXPECT_EQ(HeaderOf(a)->newer, nullptr);
  Z_Free(a);
  EXPECT_EQ(Z_Head(1), nullptr);
  EXPECT_EQ(Z_Head(2), HeaderOf(other));
  Z_Free(other);
}

TEST_F(ZoneTest, OwnerIsSetOnAllocationAndClearedOnFree) {
  void* owner = nullptr;
  void* block = Z_Malloc(8, Z_TAG_PURGE_LEVEL, &owner);
  EXPECT_EQ(owner, block);
  // The header keeps the address of the owner variable, not its value, because freeing writes null
  // through it. The variable must therefore live as long as the block.
  EXPECT_EQ(HeaderOf(block)->owner, &owner);
  Z_Free(block);
  EXPECT_EQ(owner, nullptr);
}

TEST_F(ZoneTest, ValidTagsAreAccepted) {
  // Tags 7 and 8 are left out because they are refused without an owner, and 4 because it is
  // invalid.
  for (int tag : {0, 1, 2, 3, 5, 6}) {
    void* block = Z_Malloc(1, tag, nullptr);
    EXPECT_EQ(HeaderOf(block)->tag, tag);
    Z_Free(block);
  }
}

TEST_F(ZoneTest, InvalidTagsAreFatal) {
  for (int tag : {4, 9, -1}) {
    EXPECT_EXIT(Z_Malloc(1, tag, nullptr), ::testing::ExitedWithCode(255),
                "^Z_Malloc: attempted to allocate a block with an invalid tag: " +
                    std::to_string(tag) + "\n\n$");
  }
}

TEST_F(ZoneTest, PurgableBlocksNeedAnOwner) {
  for (int tag : {7, 8}) {
    EXPECT_EXIT(Z_Malloc(1, tag, nullptr), ::testing::ExitedWithCode(255),
                "^Z_Malloc: an owner is required for purgable blocks\n\n$");
  }
}

TEST_F(ZoneTest, FreeingAForeignPointerIsFatal) {
  // A whole zeroed ZoneBlock lies in front of the pointer passed to Z_Free, so looking at the
  // header stays inside the array and finds id 0 instead of 1919505.
  alignas(std::max_align_t) unsigned char fake[sizeof(ZoneBlock) + 16] = {};
  EXPECT_EXIT(Z_Free(fake + sizeof(ZoneBlock)), ::testing::ExitedWithCode(255),
              "^Z_Free: freed a pointer without ZONEID\n\n$");
  EXPECT_EXIT(Z_Free(nullptr), ::testing::ExitedWithCode(255),
              "^Z_Free: freed a pointer without ZONEID\n\n$");
}

// Fails every request while more than `g_keep` tag-8 blocks exist.
std::size_t g_keep = 0;
void* FailWhileCacheIsLarge(std::size_t size) {
  std::size_t count = 0;
  for (const ZoneBlock* b = Z_Head(Z_TAG_CACHE); b != nullptr; b = b->older) {
    ++count;
  }
  // Counts anew at each request, so a retry succeeds once enough blocks have been purged.
  return count > g_keep ? nullptr : std::malloc(size);
}

void* AlwaysFail(std::size_t) {
  return nullptr;
}

TEST_F(ZoneTest, FailedAllocationPurgesOldestCacheBlocksFirst) {
  void* owners[4] = {};
  for (void*& owner : owners) {
    Z_Malloc(10, Z_TAG_CACHE, &owner);
  }
  const ZoneBlock* newest = HeaderOf(owners[3]);
  // Starting from four cache blocks, requests fail at 4, 3 and 2 blocks and succeed at 1, so the
  // three oldest go and the newest stays.
  g_keep = 1;
  Z_SetAllocator(FailWhileCacheIsLarge);
  void* block = Z_Malloc(5, Z_TAG_STATIC, nullptr);
  Z_SetAllocator(nullptr);

  // Each failure purges the oldest block (10 bytes cover the 5 asked for) and tries again.
  EXPECT_EQ(owners[0], nullptr);
  EXPECT_EQ(owners[1], nullptr);
  EXPECT_EQ(owners[2], nullptr);
  ASSERT_NE(owners[3], nullptr);
  EXPECT_EQ(CacheOldestFirst(), std::vector<const ZoneBlock*>{newest});
  Z_Free(block);
  Z_Free(owners[3]);
}

TEST_F(ZoneTest, PurgeReleasesUntilTheRequestedBytesAreCovered) {
  void* owners[4] = {};
  for (void*& owner : owners) {
    Z_Malloc(10, Z_TAG_CACHE, &owner);
  }
  g_keep = 1;  // one purge must free enough: 25 bytes take three blocks of 10
  Z_SetAllocator(FailWhileCacheIsLarge);
  // Two purged blocks give 20 bytes, too few for 25, and a third makes 30. That leaves one cache
  // block, which the allocator tolerates.
  void* block = Z_Malloc(25, Z_TAG_STATIC, nullptr);
  Z_SetAllocator(nullptr);
  EXPECT_EQ(owners[0], nullptr);
  EXPECT_EQ(owners[1], nullptr);
  EXPECT_EQ(owners[2], nullptr);
  EXPECT_NE(owners[3], nullptr);
  Z_Free(block);
  Z_Free(owners[3]);
}

TEST_F(ZoneTest, AllocationFailureWithNothingToPurgeIsFatal) {
  void* owner = nullptr;
  Z_Malloc(10, Z_TAG_PURGE_LEVEL, &owner);  // tag 7 is never purged
  // Set before EXPECT_EXIT so that it is in force when the child makes its request. With no tag-8
  // block to give up, the failure must be final and name the 123 bytes.
  Z_SetAllocator(AlwaysFail);
  EXPECT_EXIT(Z_Malloc(123, Z_TAG_STATIC, nullptr), ::testing::ExitedWithCode(255),
              "^Z_Malloc: failed on allocation of 123 bytes\n\n$");
}

}  // namespace

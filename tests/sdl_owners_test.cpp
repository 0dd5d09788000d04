// The SDL owner template: each object freed exactly once, by whoever holds it last.
#include "sdl_owners.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

std::vector<int*> freed;
void Free(int* object) {
  freed.push_back(object);
}
using Owner = SdlOwner<int, Free>;

class SdlOwnerTest : public testing::Test {
 protected:
  void SetUp() override { freed.clear(); }
  int a_ = 1;
  int b_ = 2;
};

TEST_F(SdlOwnerTest, MovingHandsTheObjectOverAndFreesItOnce) {
  {
    Owner first(&a_);
    Owner second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), &a_);
    Owner third;
    third = std::move(second);
    EXPECT_EQ(third.get(), &a_);
    EXPECT_TRUE(freed.empty());
  }
  EXPECT_EQ(freed, std::vector<int*>{&a_});
}

TEST_F(SdlOwnerTest, TakingAnotherObjectFreesTheOneHeld) {
  Owner owner(&a_);
  Owner other(&b_);
  owner = std::move(other);  // a is freed, b changes hands
  EXPECT_EQ(freed, std::vector<int*>{&a_});
  owner.reset();
  EXPECT_EQ(freed, (std::vector<int*>{&a_, &b_}));
  owner.reset();  // nothing held: nothing freed
  EXPECT_EQ(freed.size(), 2u);
}

TEST_F(SdlOwnerTest, MovingOntoItselfKeepsTheObject) {
  Owner owner(&a_);
  Owner& same = owner;
  owner = std::move(same);
  EXPECT_EQ(owner.get(), &a_);
  EXPECT_TRUE(freed.empty());
}

}  // namespace

/*
 * Checks that store links are built only from usable parts: reserved characters in a value are
 * escaped so it cannot add parameters, and a malformed host or empty value gives no link.
 */
#include "services/StoreLinks.hpp"

#include <gtest/gtest.h>

namespace zibbly::test {
namespace {

TEST(StoreLinks, QueryValuesAndHostsAreCheckedAndEncoded) {
  EXPECT_EQ(encodeQueryValue("Zibbly Games"), "Zibbly+Games");
  EXPECT_EQ(encodeQueryValue("a+b&c=d#e/f?g"), "a%2Bb%26c%3Dd%23e%2Ff%3Fg");
  // UTF-8 is escaped byte by byte: the two-byte letter C3 A9 becomes %C3%A9.
  EXPECT_EQ(encodeQueryValue("Jeux \xC3\xA9t\xC3\xA9"), "Jeux+%C3%A9t%C3%A9");
  EXPECT_EQ(encodeQueryValue("com.x_y-z~1"), "com.x_y-z~1");
  EXPECT_EQ(ratingUrl("com.evil&id=other").value(), "market://details?id=com.evil%26id%3Dother");
  EXPECT_FALSE(ratingUrl(""));
  for (const char* bad : {"", "host name", "a@b.com", "a.com/x", "a.com:80", "-a.com", ".a.com", "a.com\n"})
    EXPECT_FALSE(developerPageUrl(bad, "Zibbly")) << bad;
  EXPECT_FALSE(developerPageUrl("play.google.com", ""));
}

}  // namespace
}  // namespace zibbly::test

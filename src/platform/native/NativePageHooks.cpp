/*
 * Satisfies the page hooks natively with empty bodies: arguments are dropped and the callbacks are
 * never called.
 */
#include "platform/app/PageHooks.hpp"

namespace zibbly::pagehooks {

void setLocator(std::function<std::optional<Vec2>(const std::string&)>) {}
void publishStatus(const std::function<std::string()>&) {}
void publishClock(long, double, double) {}
void publishScreen(PageRect, PageRect, float) {}

}  // namespace zibbly::pagehooks

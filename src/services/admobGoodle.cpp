#include "services/admobGoodle.hpp"

namespace zibbly {

void admobGoodle::showAdd() {}
void admobGoodle::GameOver() {}
void admobGoodle::UserChoseToWatchAd() {}

}  // namespace zibbly

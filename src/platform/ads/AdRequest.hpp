#pragma once

namespace zibbly {

/// What a load asks the ad network for. The game never targets its ads, so a
/// request carries nothing; it exists so loads read like the network's API
/// (`AdRequest::Builder().build()`) and can grow fields without touching callers.
struct AdRequest {
  class Builder {
   public:
    AdRequest build() const { return AdRequest{}; }
  };
};

}  // namespace zibbly

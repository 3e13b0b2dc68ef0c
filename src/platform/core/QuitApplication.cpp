#include "platform/core/QuitApplication.hpp"

// QuitApplication has no behaviour of its own: quit is deliberately empty.

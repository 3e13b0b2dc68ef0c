#include "menu/QuitApplication.hpp"

// QuitApplication has no behaviour of its own: Quit is deliberately empty.

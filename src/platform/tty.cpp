#include "platform/tty.hpp"

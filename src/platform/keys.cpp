#include "platform/keys.hpp"

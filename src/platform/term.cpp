#include "platform/term.hpp"

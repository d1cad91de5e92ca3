#include "driver/dialogue.hpp"

#include "console/screen.hpp"

#include "console/screen_view.hpp"

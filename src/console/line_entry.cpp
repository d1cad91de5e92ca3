#include "console/line_entry.hpp"

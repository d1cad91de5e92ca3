#include "console/number_format.hpp"

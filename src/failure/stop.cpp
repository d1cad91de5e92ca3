#include "failure/stop.hpp"

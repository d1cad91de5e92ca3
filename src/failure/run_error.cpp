#include "failure/run_error.hpp"

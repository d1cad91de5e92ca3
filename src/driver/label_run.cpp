#include "driver/label_run.hpp"

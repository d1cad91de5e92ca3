#include "labels/label_file.hpp"

#include "failure/open_files.hpp"

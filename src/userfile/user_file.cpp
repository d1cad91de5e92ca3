#include "userfile/user_file.hpp"

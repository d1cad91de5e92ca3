#include "userfile/user_record.hpp"

#include "platform/dos_name.hpp"

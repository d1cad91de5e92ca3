// The program's host calls fail only as the host makes them fail.

#include "host/host_faults.hpp"

InjectedFault faultBefore(HostCall) {
    return {0, 0};
}

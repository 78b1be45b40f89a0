#pragma once
#include <string_view>

// The processors this process may run on: the CPUs of its affinity mask
// (taskset, a container's cpuset), and no more than its cgroups' CPU limits
// allow (a quota of 1.5 CPUs gives 2), at least 1. Asked anew at each call:
// a running process can be moved.
unsigned usableCores();

// The CPUs a cgroup limit allows, rounded up; 0 for no limit or a text that
// says none: cgroup v2's cpu.max ("max 100000", "150000 100000"), and v1's
// cpu.cfs_quota_us and cpu.cfs_period_us ("-1" for none).
unsigned coresOfCpuMax(std::string_view text);
unsigned coresOfCfsQuota(std::string_view quota, std::string_view period);

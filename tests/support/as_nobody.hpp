#pragma once
// Runs a step of a test as the unprivileged user nobody (65534), in a forked child.

#include <functional>
#include <optional>
#include <string>

// The text that `body` returned as nobody, or nothing when this process is not root and
// so cannot become another user. A child that could not drop its rights returns a text
// starting with "child failed:".
std::optional<std::string> runAsNobody(const std::function<std::string()>& body);

#pragma once

#include <string>
#include <vector>

namespace web {

// axe-core's rules for WCAG 2.0, 2.1 and 2.2 at levels A and AA, as
// scripts/setup installs it (TESSAVOR_AXE), over the page as it is now: a
// line a violation, its rule, what it asks and where.
std::vector<std::string> axeViolations();
// A failure of the test under way for each, headed by `state`.
void expectNoAxeViolations(const std::string& state);

}  // namespace web
